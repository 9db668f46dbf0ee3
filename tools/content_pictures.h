// Procedural pictures for the default tracks and the showroom: asphalt, kerbs, grass, concrete,
// containers, trees with cut-out edges, the world pictures the passes bind (flags, grass
// blades) and the landscape detail maps. Each is deterministic in its seed.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/picture.h"

// A picture file of a content folder: its name and its file image.
using ContentFile = std::pair<std::string, std::vector<uint8_t>>;

Picture MakeNoisePicture(int size, uint32_t seed, Colour dark, Colour light, int features);
Picture MakeRoadMarkings(int size);                  // edge lines and a centre dash across s, clear between
Picture MakeStripes(int size, Colour a, Colour b);   // two stripes along t
Picture MakeConcrete(int size, uint32_t seed);
Picture MakeContainer(int size, uint32_t seed, Colour paint);
Picture MakeTree(int size, uint32_t seed, Colour leaves);   // trunk and crown, cut out by alpha
Picture MakeTreeline(int size, uint32_t seed);              // a row of tree tops, cut out by alpha
Picture MakeHorizon(int size, uint32_t seed);
Picture MakeGrassBlades(int size, uint32_t seed);           // cut out by alpha
Picture MakeFlag(int size);

// The landscape00..04 and world00..09 pictures every track folder and the showroom hold.
void AddWorldPictures(uint32_t seed, std::vector<ContentFile>* files);
