/*
 * Activates one object and deactivates the other, skipping null references.
 */
#include "quiz/ToggleController.h"

void ToggleController::ChangeState(bool isOn) {
    if (GameObject* on = goOn.get()) on->SetActive(isOn);
    if (GameObject* off = goOff.get()) off->SetActive(!isOn);
}
