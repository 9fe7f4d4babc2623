#pragma once
// OpenGL entry points. The desktop build links Mesa's or the driver's libGL,
// which exports every 3.3 function, so no loader is needed; the phone build
// defines LASTBELL_GLES and uses the GLES 3.0 headers. Shaders are written
// once and get their version line from ShaderProgram.

#if defined(LASTBELL_GLES)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
