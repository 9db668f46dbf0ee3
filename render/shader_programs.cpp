#include "render/shader_programs.h"

int32_t EmissiveUniform = -1;
