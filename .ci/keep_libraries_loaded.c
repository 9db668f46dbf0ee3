/* Preloaded into the sanitizer runs of the GL and end-to-end suites: a library that is unloaded
 * before the leak check at exit leaves its allocations without a module name, so they could not
 * be told apart from the game's own. Mesa unloads its driver when the display closes; with every
 * library kept loaded to the end, the leak check sees what the driver still holds and names the
 * library of whatever it reports. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
