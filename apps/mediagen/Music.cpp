#include "mediagen/Sink.h"
namespace mediagen {
void MakeMusic(Sink&) {}
}  // namespace mediagen
