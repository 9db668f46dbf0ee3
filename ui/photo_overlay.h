// Photo mode's overlay in place of the racing HUD: an adjustable vignette, a thin frame with a
// reticle at the centre, and the key help with the zoom and vignette values, which fades out
// shortly after the last photo key.
#pragma once

// The frame's copies of the photo camera's values, which the worker changes while it runs.
extern float RenderPhotoZoom;
extern float RenderPhotoVignette;
extern float RenderPhotoHelpAlpha;

// The zoom factor the help shows: 3.5 at zoom −10, 1.5 at 10.
float PhotoZoomFactor(float photoZoom);
// The vignette's alpha per pass and the width of its side quads at their widest.
float PhotoVignetteAlpha(float vignette);
float PhotoVignetteWidth(float vignette);

void DrawPhotoOverlay();
