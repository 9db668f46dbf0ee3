#include "screens/paint_handshake.h"

// No loader waits on the paint yet: the race loader brings the hand-shake with it.
void AnswerPaintHandshake() {}
