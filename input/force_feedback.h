// The wheel's force feedback: once per main-loop pass the chosen controller gets the car's
// steering force in a race, and no force everywhere else.
#pragma once

void UpdateForceFeedback();
