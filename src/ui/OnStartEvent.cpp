/*
 * Waits DelayAfterStart seconds in a routine, then invokes onStart once.
 */
#include "ui/OnStartEvent.h"

namespace sd {

Routine OnStartEvent::Raise() {
    co_await Wait(DelayAfterStart);
    onStart.Invoke();
}

}  // namespace sd
