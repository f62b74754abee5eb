#pragma once
// The OpenGL 3.3 core entry points, linked directly from the system's GL dispatch library.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
