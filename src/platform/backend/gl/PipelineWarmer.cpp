#include "platform/backend/gl/PipelineWarmer.h"

#include <algorithm>
#include <cstdint>

namespace platform {

PipelineWarmer::~PipelineWarmer() {
    for (GLuint t : specks_) gl_.DeleteTexture(t);
}

void PipelineWarmer::WarmUp() {
    const uint8_t texels[4 * 4 * 4] = {};
    specks_[0] = gl_.MakeTexture(3, 3, texels);
    specks_[1] = gl_.MakeTexture(4, 4, texels);
    specks_[2] = gl_.MakeTexture(4, 4, texels, GL_LUMINANCE_ALPHA);
    Begin();
    for (int k = 0; k < 6; ++k)
        for (int nearest = k % 3 == 2 ? 0 : 1; nearest >= 0; --nearest)   // text is filtered
            for (int blend = k % 3 == 2 ? 1 : 0; blend < 2; ++blend) {    // and always blends
                Case c{k / 3, k % 3, nearest == 1, blend == 1};
                if (c.Stage() == 0) Warm(c);
                else later_.push_back(c);
            }
    std::stable_sort(later_.begin(), later_.end(), [](const Case& x, const Case& y) { return x.Stage() < y.Stage(); });
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
}

void PipelineWarmer::WarmNext() {
    if (later_.empty()) return;
    Begin();
    Warm(later_.front());
    later_.erase(later_.begin());
    int next = later_.empty() ? 4 : later_.front().Stage();
    plainBuilt_ = next > 1;
    nearestBuilt_ = next > 2;
    if (later_.empty()) {
        gl_.DeleteTexture(specks_[0]);
        gl_.DeleteTexture(specks_[2]);
        specks_[0] = specks_[2] = 0;
    }
}

void PipelineWarmer::Begin() {
    const QuadVertex v[4] = {{-1, -1, 0, 0, 255, 255, 255, 255}, {-0.99f, -1, 1, 0, 255, 255, 255, 255},
                             {-0.99f, -0.99f, 1, 1, 255, 255, 255, 255}, {-1, -0.99f, 0, 1, 255, 255, 255, 255}};
    GlPipeline::SetDrawState();
    glDisable(GL_SCISSOR_TEST);
    gl_.Bind(1, 1);
    gl_.Upload(v, 4);
}

void PipelineWarmer::Warm(const Case& c) {
    gl_.UseProgram(c.program);
    gl_.BindTexture(specks_[c.speck], c.nearest);
    if (c.blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    gl_.Draw(0, 1);
}

}  // namespace platform
