/*
 * Passes the target's GL handles to GlResources when the texture dies.
 */
#include "platform/render/RenderTexture.h"

#include "platform/render/GlResources.h"

namespace curbside {

RenderTexture::~RenderTexture() { GlResources::releaseTarget(gpu_); }

}  // namespace curbside
