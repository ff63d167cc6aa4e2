/*
 * Plans every camera's view at the given window size and throws the plans away, keeping only the
 * main camera's matrices, eye and pixel rectangle for mainView().
 */
#include "platform/render/render_null.h"

#include "platform/render/render_view.h"
#include "platform/core/scene.h"

namespace cb {

void NullRenderer::render(Scene& scene, const QualitySettings&, int width, int height, float) {
    const std::vector<SceneItem> items = gatherRenderers(scene);
    const Camera* main = mainCamera(scene);
    // Cleared first, so a scene without a main camera reports valid as false instead of the last
    // frame's view.
    main_ = {};
    for (Camera* cam : camerasInDrawOrder(scene)) {
        const float aspect = cam->renderToTexture ? float(cam->textureWidth) / float(cam->textureHeight)
                                                  : float(width) * cam->viewport.w / (float(height) * cam->viewport.h);
        const ViewPlan plan = planView(items, *cam, aspect);
        if (cam == main)
            main_ = {true, plan.projection * plan.view, plan.eye, cam->viewport.x * float(width),
                     cam->viewport.y * float(height), cam->viewport.w * float(width), cam->viewport.h * float(height)};
    }
}

}  // namespace cb
