// Other racers' cars, driven by the frames their machines send.
#pragma once
