/*
 * Repeats a cycle of two delays, switching the target on after the first and off after the second.
 */
#include "ui/AutoEnableDisable.h"

namespace sd {

Routine AutoEnableDisable::Loop() {
    while (true) {
        co_await Wait(OnOffDelay);
        if (target) target->SetActive(true);
        co_await Wait(OnOffDelay);
        if (target) target->SetActive(false);
    }
}

}  // namespace sd
