#include "mediagen/Sink.h"
namespace mediagen {
void MakeTextures(Sink&) {}
}  // namespace mediagen
