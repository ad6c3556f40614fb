#include "mediagen/Sink.h"
namespace mediagen {
void MakeSounds(Sink&) {}
}  // namespace mediagen
