/*
 * Keeps a list of screen sizes sorted and free of duplicates by inserting each new size at its
 * ordered place.
 */
#include "career/screen_sizes.h"

bool SameScreenSize(ScreenSize a, ScreenSize b)
{
    return a.Width == b.Width && a.Height == b.Height;
}

bool ScreenSizeComesBefore(ScreenSize a, ScreenSize b)
{
    return a.Width != b.Width ? a.Width < b.Width : a.Height < b.Height;
}

void AddScreenSize(ScreenSizeList* list, ScreenSize size)
{
    int at = 0;
    while (at < list->Count && ScreenSizeComesBefore(list->Sizes[at], size))
        ++at;
    if ((at < list->Count && SameScreenSize(list->Sizes[at], size)) || list->Count == kMaxScreenSizes)
        return;
    // Moves entries from the end down, so none is overwritten before it is copied.
    for (int i = list->Count; i > at; --i)
        list->Sizes[i] = list->Sizes[i - 1];
    list->Sizes[at] = size;
    ++list->Count;
}
