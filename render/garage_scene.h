// The showroom behind the menus: the player's car, its parts, the ground and the camera shot,
// drawn into RenderTargetTextures[1].
#pragma once

// Main thread, GL context current.
void DrawGarageScene();
