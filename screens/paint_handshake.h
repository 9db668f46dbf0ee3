// The main thread's answer to the race loader's paint hand-shake: while the loader waits with
// LoaderHandshake at 100, the screen driver composes the paint of every racer's car whose maps
// are out of date and lets the loader go on.
#pragma once

// Main thread, once per menu frame; does nothing unless the loader is waiting.
void AnswerPaintHandshake();
