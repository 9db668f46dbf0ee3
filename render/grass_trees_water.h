// Grass, trees and water of the race view and the garage scene.
#pragma once

// Worker thread, once at start-up: places the garage scene's trees from MenuTreesModel.
void BuildMenuTrees();
