// The program's entry: start-up in its fixed order, the main loop, and shutdown in its own
// fixed order. Each step of start-up and shutdown is one named entry of a table, so a test can
// watch the order the steps run in.
#pragma once
#include <cstdint>

int GameMain(int argc, char** argv);

enum class StartupResult {
    Running,        // every step done: the main loop may start
    Failed,         // a step failed and told the player: shut down what was started, exit with StartupExitCode
    CannotRun,      // everything is up but the game cannot draw: shut down, then exit with StartupExitCode
};
extern int StartupExitCode;

// Start-up, from the command line's words after the program's name.
StartupResult RunStartup(int wordCount, const char* const* words);
// Takes down what start-up brought up, in its fixed order: after a start-up that stopped early,
// only the steps of what was started.
void RunShutdown();

// The shadow map's size for the ShadowQuality setting; a value outside 0..4 keeps current.
int ShadowMapSizeForQuality(int32_t quality, int current);

// Called with each step's name just before the step runs; null for none.
using LifecycleObserver = void (*)(const char* stepName);
void SetLifecycleObserver(LifecycleObserver observer);
