// Headless drawing cost of the catching machine's busiest frames against drawing the same quads with raw SDL.
// The engine side is the real machine (GrabLayer::scene() over the generated package, the hub and the
// stores on a fresh temporary directory) in the game's 640 × 960 window, frozen at one moment: each
// iteration is one draw (visit + render) into the headless software renderer, with no timers or actions.
// The raw side replays the quads that frame emitted (captured once through a recording renderer) into
// the same kind of software target, one SDL call per quad, in two ways: "geometry", each quad its own
// SDL_RenderGeometry (what any textured quad takes; it draws the engine's picture to the pixel), and
// "copy", the plainest call a user of raw SDL would write (SDL_RenderCopy for an upright rectangle of a
// texture, SDL_RenderFillRect for a plain one, geometry for anything else), whose pixels SDL samples a
// little differently. Each raw run counts the pixels that differ from the engine's frame; at the end
// the engine's time is given over each raw one.
//
// The same frames through the GL renderer (on a GL ES context without a display, Mesa's llvmpipe here)
// go against the recorded quads drawn by hand-written GL: one vertex buffer a frame, one draw per run of
// quads that share a texture and blend, straight-alpha textures as a user of raw GL uploads them.
//
// Frames: "grab" (five coins, the grab running: the pond, the held-loach fan, both hand parts tinted by
// the pats, the bubbles, the top bar and the menus) and "slide" (the idle machine halfway through a
// scenery change: both ponds on screen, five idle loaches with their badges, the coin slot).
#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // isatty

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Common/GameDescription.h"
#include "Data/PayInfo.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "Scene/GrabLayer.h"
#include "Scene/Layout/Geometry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/backend/headless/GlOffscreen.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kWidth = 640, kHeight = 960;  // the game's window: twice the design size
constexpr float kFrame = 1.f / 60;

// ---- the frame's quads, as the scene hands them to the renderer ----

struct RecordedQuad {
    eng::Quad quad;
    eng::Texture2D* texture = nullptr;
    eng::BlendMode blend = eng::BlendMode::Alpha;
    int clip = -1;  // index into the frame's clip rectangles (output pixels); -1: none
};

struct RecordedFrame {
    std::vector<RecordedQuad> quads;
    std::vector<eng::PixelRect> clips;
    eng::Color4B clear;
    eng::Size design, output;
};

// Passes everything to the real renderer and keeps a copy of each quad and clip.
class RecordingRenderer : public eng::Renderer {
public:
    RecordingRenderer(eng::BatchingRenderer& inner, RecordedFrame& out) : m_inner(inner), m_out(out) {}

    void beginFrame(const eng::Color4B& clear) override {
        m_inner.beginFrame(clear);
        m_out = RecordedFrame{};
        m_out.clear = clear;
        m_out.design = m_inner.getDesignSize();
        m_out.output = m_inner.getOutputSize();
        m_stack.clear();
    }
    void drawQuad(const eng::Quad& quad, eng::Texture2D* texture, eng::BlendMode blend) override {
        m_inner.drawQuad(quad, texture, blend);
        m_out.quads.push_back({quad, texture, blend, m_stack.empty() ? -1 : m_stack.back()});
    }
    void pushClip(const eng::Rect& worldRect) override {
        m_inner.pushClip(worldRect);
        eng::PixelRect r = m_inner.toPixels(worldRect);
        if (!m_stack.empty()) {
            const eng::PixelRect& o = m_out.clips[size_t(m_stack.back())];
            const int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
            const int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
            r = eng::PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        m_out.clips.push_back(r);
        m_stack.push_back(int(m_out.clips.size()) - 1);
    }
    void popClip() override {
        m_inner.popClip();
        if (!m_stack.empty()) m_stack.pop_back();
    }
    void endFrame() override { m_inner.endFrame(); }
    int lastFrameDrawCalls() const override { return m_inner.lastFrameDrawCalls(); }

private:
    eng::BatchingRenderer& m_inner;
    RecordedFrame& m_out;
    std::vector<int> m_stack;
};

// ---- the machine ----

// The player: seasoned (no guide, no plans, the rescue used up), with gold for every coin.
void SetUpPlayer(PublicTool* hub) {
    UserInfo* u = UserInfo::GetUserInfo();
    u->SetMoney(100000);
    u->SetPlayCount(50);
    u->SetLowToTwentyCount(3);
    u->SetShoutao(0);
    u->SetJiangjuan(0);
    u->SetDadishuCount(0);
    u->SetUseMoneyCount(0);
    u->GetAndSetIsNewlvShow();
    u->Save();
    PayInfo* luck = PayInfo::GetPayInfo();
    luck->SetNewPlayer(5);
    luck->SetFailedCount(0);
    luck->SetNowManHand(SHOUTYPE_NORMAL);
    // Every new-player entry seen to its end, so that no loach comes with a plan.
    for (const NEWPLAYERGAILVCONFIG_DATA& entry : hub->newPlayerConfig) {
        for (int guard = 0; guard < 1000; ++guard) {
            const NEWPLAYER_RAND_DATA seen = luck->GetNewPlayerRandWithIndex(entry.niqiuId);
            if (seen.kind == -1 || seen.shown >= entry.showMax) break;
            luck->SetNewPlayerRand(entry.niqiuId, false, false, false);
        }
    }
    luck->Save();
    hub->nowBeiqu = 0;
    eng::UserDefault::getInstance()->setIntegerForKey("OperationType", 1);  // pats
}

// The game's launch on a temporary writable directory, and the machine run to a chosen moment.
class Machine {
public:
    static Machine& instance() {
        static Machine m;
        return m;
    }
    const std::string& error() const { return m_error; }
    eng::HeadlessRenderer& renderer() { return *m_renderer; }

    // The machine frozen at the moment ("grab" or "slide"), opened afresh unless it stands there already;
    // false with error() when it cannot be reached.
    bool at(const std::string& moment) {
        if (!m_renderer) return false;
        if (moment == m_moment) return true;
        m_moment.clear();
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        eng::AutoreleasePool::instance().drain();
        d->setFrameSize(kWidth, kHeight);
        d->setDesignResolutionSize(320, 480, eng::ResolutionPolicy::ShowAll);
        d->setRenderer(m_renderer.get());
        SetUpPlayer(PublicTool::sharedPublicTool());
        PublicTool::setRandomSource(nullptr);
        PublicTool::seedRandom(1234);
        eng::Scene* scene = GrabLayer::scene();
        auto* machine = scene ? dynamic_cast<GrabLayer*>(scene->getChildren().front()) : nullptr;
        if (machine == nullptr) {
            m_error = "the machine was not built";
            return false;
        }
        d->runWithScene(scene);
        d->mainLoop(0);
        if (moment == "grab") {
            // Five coins, each loach given time to jump out, then a second of grabbing with ten pats,
            // which redden the hand.
            for (int coin = 0; coin < 5; ++coin) {
                machine->throwCoin(nullptr);
                frames(12);
            }
            machine->startGrab(nullptr);
            for (int pat = 0; pat < 10; ++pat) {
                machine->patScreen(nullptr);
                frames(6);
            }
            if (machine->GetState() != GrabLayer::State::Grabbing || machine->coinCount != 5) {
                m_error = "the machine did not reach the grab";
                return false;
            }
        } else {
            // Idle a second, then halfway through a scenery change's 0.2 s slide.
            frames(60);
            machine->changeBackGround(0);
            frames(6);
        }
        m_moment = moment;
        return true;
    }
    // One draw of the running scene as the frame loop does it, without the timers and actions.
    static void draw(eng::Renderer& r) {
        r.beginFrame(eng::Color4B{0, 0, 0, 255});
        eng::Director::getInstance()->getRunningScene()->visit(r);
        r.endFrame();
    }
    void shutDown() {
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        d->setRenderer(nullptr);
        eng::AutoreleasePool::instance().drain();
        m_renderer.reset();
        m_moment.clear();
        eng::AudioEngine::setInstance(nullptr);
        std::error_code ignored;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
        m_dir.clear();
    }

private:
    Machine() {
        eng::AppDescription::install(GameDescription());
        eng::AudioEngine::setInstance(&m_audio);
        std::string pattern = (std::filesystem::temp_directory_path() / "machine-frame-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            m_error = "no temporary directory";
            return;
        }
        m_dir = pattern + "/";
        // Before the first texture: the package is painted at 2 pixels a point.
        eng::Director::getInstance()->setContentScaleFactor(static_cast<float>(Layout::kPixelsPerPoint));
        eng::FileUtils::getInstance()->setWritablePath(m_dir);
        eng::FileUtils::getInstance()->setPackagePath(MIREFIN_PACKAGE_DIR);
        // The servers are a closed local port: nothing leaves the machine.
        eng::Config::getInstance()->setOverride("odds_server", "http://127.0.0.1:1");
        eng::Config::getInstance()->setOverride("stats_server", "http://127.0.0.1:1");
        eng::LogCapture log;
        PublicTool::sharedPublicTool()->GameDataInit();
        // The odds request is answered (refused) before any frame.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!log.contains("GET-Gailvdata ------>oked") && std::chrono::steady_clock::now() < until) {
            eng::MainThreadQueue::instance().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        m_renderer = eng::HeadlessRenderer::create(kWidth, kHeight);
        if (!m_renderer) m_error = "no headless renderer";
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(kFrame);
    }

    eng::NullAudioEngine m_audio;
    std::string m_dir;
    std::unique_ptr<eng::HeadlessRenderer> m_renderer;
    std::string m_moment;
    std::string m_error;
};

// The frame at the moment, drawn once through the recorder, with the engine's picture of it (RGBA).
bool Capture(const std::string& moment, RecordedFrame& frame, std::vector<uint8_t>& pixels, int& drawCalls,
             std::string& error) {
    Machine& m = Machine::instance();
    if (!m.at(moment)) {
        error = m.error();
        return false;
    }
    RecordingRenderer recorder(m.renderer(), frame);
    Machine::draw(recorder);
    drawCalls = m.renderer().lastFrameDrawCalls();
    pixels = m.renderer().captureFrame().rgba;
    return true;
}

// ---- the raw side ----

enum class RawMode { Geometry, Copy };

// One recorded quad as one SDL call, worked out before the timing starts.
struct RawDraw {
    enum Kind { Copy, Fill, Geometry } kind = Geometry;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color colour{255, 255, 255, 255};
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_Vertex vertices[4]{};
    int clip = -1;
};

SDL_BlendMode SdlBlend(eng::BlendMode b) {
    switch (b) {
        case eng::BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case eng::BlendMode::None: return SDL_BLENDMODE_NONE;
        case eng::BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}

class RawFrame {
public:
    RawFrame() = default;
    RawFrame(const RawFrame&) = delete;
    RawFrame& operator=(const RawFrame&) = delete;
    ~RawFrame() {
        for (auto& [texture, tex] : m_textures) SDL_DestroyTexture(tex);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_target) SDL_FreeSurface(m_target);
    }

    // A software renderer over a surface like the headless one, the frame's textures in its format.
    bool build(const RecordedFrame& frame, RawMode mode, std::string& error) {
        m_target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = m_target ? SDL_CreateSoftwareRenderer(m_target) : nullptr;
        if (!m_renderer) {
            error = SDL_GetError();
            return false;
        }
        m_clear = frame.clear;
        // Points to pixels: the design fills the window (640 × 960 over 320 × 480 has no bars).
        const float sx = frame.output.width / frame.design.width, sy = frame.output.height / frame.design.height;
        const float outHeight = frame.output.height;
        for (const eng::PixelRect& c : frame.clips) m_clips.push_back(SDL_Rect{c.x, c.y, c.w, c.h});
        for (const RecordedQuad& q : frame.quads) {
            SDL_Texture* tex = nullptr;
            if (q.texture != nullptr && (tex = texture(q.texture, error)) == nullptr) return false;
            RawDraw d;
            d.texture = tex;
            d.blend = SdlBlend(q.blend);
            d.clip = q.clip;
            const eng::Vertex* in[4] = {&q.quad.bl, &q.quad.br, &q.quad.tl, &q.quad.tr};
            for (int i = 0; i < 4; ++i) {
                d.vertices[i].position = SDL_FPoint{in[i]->x * sx, outHeight - in[i]->y * sy};
                d.vertices[i].color = SDL_Color{in[i]->color.r, in[i]->color.g, in[i]->color.b, in[i]->color.a};
                d.vertices[i].tex_coord = SDL_FPoint{in[i]->u, in[i]->v};
            }
            if (mode == RawMode::Copy) AsRectangle(d);
            m_draws.push_back(d);
        }
        return true;
    }

    void draw() {
        static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_SetRenderDrawColor(m_renderer, m_clear.r, m_clear.g, m_clear.b, m_clear.a);
        SDL_RenderClear(m_renderer);
        int clip = -1;
        for (const RawDraw& d : m_draws) {
            if (d.clip != clip) {
                clip = d.clip;
                SDL_RenderSetClipRect(m_renderer, clip < 0 ? nullptr : &m_clips[size_t(clip)]);
            }
            // SDL reads an empty clip as none; an empty clip hides everything.
            if (clip >= 0 && (m_clips[size_t(clip)].w <= 0 || m_clips[size_t(clip)].h <= 0)) continue;
            switch (d.kind) {
                case RawDraw::Copy:
                    SDL_SetTextureBlendMode(d.texture, d.blend);
                    SDL_SetTextureColorMod(d.texture, d.colour.r, d.colour.g, d.colour.b);
                    SDL_SetTextureAlphaMod(d.texture, d.colour.a);
                    SDL_RenderCopyF(m_renderer, d.texture, &d.src, &d.dst);
                    break;
                case RawDraw::Fill:
                    SDL_SetRenderDrawBlendMode(m_renderer, d.blend);
                    SDL_SetRenderDrawColor(m_renderer, d.colour.r, d.colour.g, d.colour.b, d.colour.a);
                    SDL_RenderFillRectF(m_renderer, &d.dst);
                    break;
                case RawDraw::Geometry:
                    if (d.texture) {
                        SDL_SetTextureBlendMode(d.texture, d.blend);
                        SDL_SetTextureColorMod(d.texture, 255, 255, 255);
                        SDL_SetTextureAlphaMod(d.texture, 255);
                    } else {
                        SDL_SetRenderDrawBlendMode(m_renderer, d.blend);
                    }
                    SDL_RenderGeometry(m_renderer, d.texture, d.vertices, 4, kIndices, 6);
                    break;
            }
        }
        SDL_RenderPresent(m_renderer);
    }
    // The frame's pixels as RGBA, rows top to bottom.
    std::vector<uint8_t> pixels() {
        std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
        SDL_RenderFlush(m_renderer);
        SDL_ConvertPixels(kWidth, kHeight, m_target->format->format, m_target->pixels, m_target->pitch,
                          SDL_PIXELFORMAT_RGBA32, out.data(), kWidth * 4);
        return out;
    }
    int count(RawDraw::Kind kind) const {
        return int(std::count_if(m_draws.begin(), m_draws.end(), [kind](const RawDraw& d) { return d.kind == kind; }));
    }

private:
    SDL_Texture* texture(eng::Texture2D* t, std::string& error) {
        auto found = m_textures.find(t);
        if (found != m_textures.end()) return found->second;
        const eng::Image& image = t->getImage();
        const Uint32 format = m_target->format->format;
        const int pitch = image.width * 4;
        std::vector<uint8_t> converted(image.rgba.size());
        SDL_Texture* tex = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!tex || SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), pitch, format,
                                      converted.data(), pitch) != 0 ||
            SDL_UpdateTexture(tex, nullptr, converted.data(), pitch) != 0) {
            error = SDL_GetError();
            if (tex) SDL_DestroyTexture(tex);
            return nullptr;
        }
        SDL_SetTextureScaleMode(tex, t->getSampling() == eng::Sampling::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        m_textures.emplace(t, tex);
        return tex;
    }

    // An upright rectangle of one colour becomes a copy of the texture's rectangle (the texture running
    // along x, unmirrored) or a fill; anything else stays geometry.
    static void AsRectangle(RawDraw& d) {
        const SDL_Vertex &bl = d.vertices[0], &br = d.vertices[1], &tl = d.vertices[2], &tr = d.vertices[3];
        const bool upright = bl.position.y == br.position.y && tl.position.y == tr.position.y &&
                             bl.position.x == tl.position.x && br.position.x == tr.position.x &&
                             br.position.x > bl.position.x && bl.position.y > tl.position.y;
        auto same = [](const SDL_Color& a, const SDL_Color& b) {
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        };
        if (!upright || !same(bl.color, br.color) || !same(bl.color, tl.color) || !same(bl.color, tr.color)) return;
        const SDL_FRect dst{tl.position.x, tl.position.y, br.position.x - tl.position.x, br.position.y - tl.position.y};
        if (d.texture == nullptr) {
            d.kind = RawDraw::Fill;
            d.colour = bl.color;
            d.dst = dst;
            return;
        }
        const bool alongX = tl.tex_coord.y == tr.tex_coord.y && bl.tex_coord.y == br.tex_coord.y &&
                            tl.tex_coord.x == bl.tex_coord.x && tr.tex_coord.x == br.tex_coord.x;
        if (!alongX || tl.tex_coord.x >= tr.tex_coord.x || tl.tex_coord.y >= bl.tex_coord.y) return;
        int tw = 0, th = 0;
        SDL_QueryTexture(d.texture, nullptr, nullptr, &tw, &th);
        const int x0 = int(std::lround(tl.tex_coord.x * float(tw))), y0 = int(std::lround(tl.tex_coord.y * float(th)));
        const int x1 = int(std::lround(br.tex_coord.x * float(tw))), y1 = int(std::lround(br.tex_coord.y * float(th)));
        d.kind = RawDraw::Copy;
        d.colour = bl.color;
        d.src = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        d.dst = dst;
    }

    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    eng::Color4B m_clear;
    std::map<eng::Texture2D*, SDL_Texture*> m_textures;
    std::vector<SDL_Rect> m_clips;
    std::vector<RawDraw> m_draws;
};

// ---- the benchmarks ----

void EngineFrame(benchmark::State& state, const std::string& moment) {
    RecordedFrame frame;
    std::vector<uint8_t> pixels;
    int drawCalls = 0;
    std::string error;
    if (!Capture(moment, frame, pixels, drawCalls, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    eng::HeadlessRenderer& renderer = Machine::instance().renderer();
    for (auto _ : state) Machine::draw(renderer);
    state.counters["quads"] = double(frame.quads.size());
    state.counters["draw_calls"] = drawCalls;
}

void RawSdlFrame(benchmark::State& state, const std::string& moment, RawMode mode) {
    RecordedFrame frame;
    std::vector<uint8_t> expected;
    int drawCalls = 0;
    std::string error;
    RawFrame raw;
    if (!Capture(moment, frame, expected, drawCalls, error) || !raw.build(frame, mode, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The pixels that differ from the engine's frame, and the largest difference of a channel.
    raw.draw();
    const std::vector<uint8_t> drawn = raw.pixels();
    int differing = 0, worst = 0;
    for (size_t p = 0; p + 3 < drawn.size() && p + 3 < expected.size(); p += 4) {
        int d = 0;
        for (size_t k = 0; k < 4; ++k) d = std::max(d, std::abs(int(drawn[p + k]) - int(expected[p + k])));
        if (d > 0) ++differing;
        worst = std::max(worst, d);
    }
    for (auto _ : state) raw.draw();
    state.counters["quads"] = double(frame.quads.size());
    state.counters["copies"] = raw.count(RawDraw::Copy);
    state.counters["fills"] = raw.count(RawDraw::Fill);
    state.counters["geometry"] = raw.count(RawDraw::Geometry);
    state.counters["px_differing"] = differing;
    state.counters["px_worst"] = worst;
}


// ---- the GL side ----

// The offscreen GL context both GL benchmarks draw in, made once; nullptr with the reason when there is none.
eng::GlOffscreen* Gl(std::string& error) {
    static std::string why;
    static std::unique_ptr<eng::GlOffscreen> gl = eng::GlOffscreen::create(kWidth, kHeight, why);
    error = why;
    return gl.get();
}

void EngineGlFrame(benchmark::State& state, const std::string& moment) {
    std::string error;
    eng::GlOffscreen* gl = Gl(error);
    Machine& m = Machine::instance();
    if (!gl || !m.at(moment)) {
        state.SkipWithError((gl ? m.error() : error).c_str());
        return;
    }
    eng::GlRenderer& renderer = gl->renderer();
    Machine::draw(renderer);  // the textures go up before the timing
    for (auto _ : state) Machine::draw(renderer);  // each ends in glFinish: llvmpipe's work is counted
    state.counters["draw_calls"] = renderer.lastFrameDrawCalls();
}

const char* const kRawVertex = R"(#version 300 es
in vec2 a_position; in vec4 a_color; in vec2 a_texCoord;
uniform vec2 u_scale;
out vec4 v_color; out vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
})";
const char* const kRawFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_texture;
in vec4 v_color; in vec2 v_texCoord;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_texCoord) * v_color; })";

class RawGlFrame {
public:
    explicit RawGlFrame(const eng::GlFunctions& gl) : m_gl(gl) {}
    RawGlFrame(const RawGlFrame&) = delete;
    RawGlFrame& operator=(const RawGlFrame&) = delete;
    ~RawGlFrame() {
        for (auto& [texture, name] : m_textures) m_gl.DeleteTextures(1, &name);
        if (m_buffer) m_gl.DeleteBuffers(1, &m_buffer);
        if (m_array) m_gl.DeleteVertexArrays(1, &m_array);
        if (m_program) m_gl.DeleteProgram(m_program);
    }

    bool build(const RecordedFrame& frame, unsigned framebuffer, std::string& error) {
        if (!m_gl.vertexArrays) {
            error = "raw GL here is written for GL ES 3";
            return false;
        }
        m_framebuffer = framebuffer;
        m_clear = frame.clear;
        if (!compile(error)) return false;
        const float sx = frame.output.width / frame.design.width, sy = frame.output.height / frame.design.height;
        for (const RecordedQuad& q : frame.quads) {
            const GLuint tex = q.texture ? texture(q.texture) : white();
            if (m_runs.empty() || m_runs.back().texture != tex || m_runs.back().blend != q.blend ||
                m_runs.back().clip != q.clip)
                m_runs.push_back({tex, q.blend, q.clip, int(m_vertices.size()), 0});
            for (const eng::Vertex* v : {&q.quad.bl, &q.quad.br, &q.quad.tl, &q.quad.tl, &q.quad.br, &q.quad.tr}) {
                eng::Vertex out = *v;
                out.x = v->x * sx;
                out.y = frame.output.height - v->y * sy;
                m_vertices.push_back(out);
            }
            m_runs.back().count += 6;
        }
        for (const eng::PixelRect& c : frame.clips) m_clips.push_back(c);
        m_gl.GenVertexArrays(1, &m_array);
        m_gl.BindVertexArray(m_array);
        m_gl.GenBuffers(1, &m_buffer);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, m_buffer);
        const auto stride = GLsizei(sizeof(eng::Vertex));
        m_gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(eng::Vertex, x)));
        m_gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                 reinterpret_cast<void*>(offsetof(eng::Vertex, color)));
        m_gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(eng::Vertex, u)));
        for (GLuint a : {0u, 1u, 2u}) m_gl.EnableVertexAttribArray(a);
        return true;
    }

    void draw() {
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        m_gl.Viewport(0, 0, kWidth, kHeight);
        m_gl.Disable(GL_SCISSOR_TEST);
        m_gl.ClearColor(m_clear.r / 255.f, m_clear.g / 255.f, m_clear.b / 255.f, m_clear.a / 255.f);
        m_gl.Clear(GL_COLOR_BUFFER_BIT);
        m_gl.UseProgram(m_program);
        m_gl.BindVertexArray(m_array);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, m_buffer);
        m_gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(eng::Vertex)), m_vertices.data(),
                        GL_STREAM_DRAW);
        m_gl.Enable(GL_BLEND);
        for (const Run& r : m_runs) {
            if (r.clip >= 0) {
                const eng::PixelRect& c = m_clips[size_t(r.clip)];
                m_gl.Enable(GL_SCISSOR_TEST);
                m_gl.Scissor(c.x, kHeight - c.y - c.h, c.w, c.h);
            } else {
                m_gl.Disable(GL_SCISSOR_TEST);
            }
            if (r.blend == eng::BlendMode::Additive)
                m_gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                m_gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            m_gl.BindTexture(GL_TEXTURE_2D, r.texture);
            m_gl.DrawArrays(GL_TRIANGLES, r.first, r.count);
        }
        m_gl.Finish();
    }
    size_t runs() const { return m_runs.size(); }

private:
    struct Run {
        GLuint texture;
        eng::BlendMode blend;
        int clip, first, count;
    };
    bool compile(std::string& error) {
        auto shader = [&](GLenum kind, const char* text) {
            const GLuint sh = m_gl.CreateShader(kind);
            m_gl.ShaderSource(sh, 1, &text, nullptr);
            m_gl.CompileShader(sh);
            GLint ok = 0;
            m_gl.GetShaderiv(sh, GL_COMPILE_STATUS, &ok);
            return ok ? sh : 0u;
        };
        const GLuint vs = shader(GL_VERTEX_SHADER, kRawVertex), fs = shader(GL_FRAGMENT_SHADER, kRawFragment);
        if (!vs || !fs) {
            error = "the raw GL shaders do not compile";
            return false;
        }
        m_program = m_gl.CreateProgram();
        m_gl.AttachShader(m_program, vs);
        m_gl.AttachShader(m_program, fs);
        m_gl.BindAttribLocation(m_program, 0, "a_position");
        m_gl.BindAttribLocation(m_program, 1, "a_color");
        m_gl.BindAttribLocation(m_program, 2, "a_texCoord");
        m_gl.LinkProgram(m_program);
        m_gl.DeleteShader(vs);
        m_gl.DeleteShader(fs);
        m_gl.UseProgram(m_program);
        m_gl.Uniform1i(m_gl.GetUniformLocation(m_program, "u_texture"), 0);
        m_gl.Uniform2f(m_gl.GetUniformLocation(m_program, "u_scale"), 2.f / kWidth, -2.f / kHeight);
        return true;
    }
    GLuint upload(const uint8_t* rgba, int w, int h, eng::Sampling sampling) {
        GLuint name = 0;
        m_gl.GenTextures(1, &name);
        m_gl.BindTexture(GL_TEXTURE_2D, name);
        const GLint filter = sampling == eng::Sampling::Nearest ? GL_NEAREST : GL_LINEAR;
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return name;
    }
    GLuint texture(eng::Texture2D* t) {
        auto found = m_textures.find(t);
        if (found != m_textures.end()) return found->second;
        const eng::Image& image = t->getImage();
        return m_textures[t] = upload(image.rgba.data(), image.width, image.height, t->getSampling());
    }
    GLuint white() {
        static const uint8_t px[4] = {255, 255, 255, 255};
        if (!m_white) m_textures[nullptr] = m_white = upload(px, 1, 1, eng::Sampling::Nearest);
        return m_white;
    }

    const eng::GlFunctions& m_gl;
    unsigned m_framebuffer = 0;
    eng::Color4B m_clear;
    GLuint m_program = 0, m_array = 0, m_buffer = 0, m_white = 0;
    std::map<eng::Texture2D*, GLuint> m_textures;
    std::vector<eng::Vertex> m_vertices;
    std::vector<Run> m_runs;
    std::vector<eng::PixelRect> m_clips;
};

void RawGlQuads(benchmark::State& state, const std::string& moment) {
    RecordedFrame frame;
    std::vector<uint8_t> unused;
    int drawCalls = 0;
    std::string error;
    eng::GlOffscreen* gl = Gl(error);
    if (!gl || !Capture(moment, frame, unused, drawCalls, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The engine's GL picture of the frame, to count the pixels the raw one draws otherwise.
    Machine::draw(gl->renderer());
    const std::vector<uint8_t> expected = gl->captureFrame().rgba;
    RawGlFrame raw(gl->renderer().functions());
    if (!raw.build(frame, gl->framebuffer(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    raw.draw();
    const std::vector<uint8_t> drawn = gl->captureFrame().rgba;
    int differing = 0;
    for (size_t p = 0; p + 3 < drawn.size() && p + 3 < expected.size(); p += 4)
        for (size_t k = 0; k < 4; ++k)
            if (std::abs(int(drawn[p + k]) - int(expected[p + k])) > 2) {
                ++differing;
                break;
            }
    for (auto _ : state) raw.draw();
    state.counters["quads"] = double(frame.quads.size());
    state.counters["draw_calls"] = double(raw.runs());
    state.counters["px_over_2"] = differing;
}

// The console's table, then the engine's time per frame over each raw one (medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) m_times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* moment : {"grab", "slide"}) {
            const auto engine = m_times.find(std::string("BM_EngineMachineFrame/") + moment);
            if (engine == m_times.end()) continue;
            for (const char* raw : {"geometry", "copy"}) {
                const auto other = m_times.find(std::string("BM_RawSdlMachineFrame/") + moment + "/" + raw);
                if (other == m_times.end() || other->second <= 0) continue;
                GetOutputStream() << "engine/raw " << moment << " (" << raw << "): " << engine->second / other->second
                                  << "x\n";
            }
            const auto gl = m_times.find(std::string("BM_EngineMachineFrame/") + moment + "/gl");
            const auto rawGl = m_times.find(std::string("BM_RawGlMachineFrame/") + moment);
            if (gl != m_times.end() && rawGl != m_times.end() && rawGl->second > 0)
                GetOutputStream() << "engine GL/raw GL " << moment << ": " << gl->second / rawGl->second << "x\n";
        }
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    // Another output format gets the library's own reporter, without the ratios.
    bool console = true;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_format=", 0) == 0) console = std::string(argv[i]) == "--benchmark_format=console";
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const std::string moment : {"grab", "slide"}) {
        benchmark::RegisterBenchmark(("BM_EngineMachineFrame/" + moment).c_str(), EngineFrame, moment)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_RawSdlMachineFrame/" + moment + "/geometry").c_str(), RawSdlFrame, moment,
                                     RawMode::Geometry)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_RawSdlMachineFrame/" + moment + "/copy").c_str(), RawSdlFrame, moment,
                                     RawMode::Copy)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_EngineMachineFrame/" + moment + "/gl").c_str(), EngineGlFrame, moment)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_RawGlMachineFrame/" + moment).c_str(), RawGlQuads, moment)
            ->Unit(benchmark::kMicrosecond);
    }
    if (console) {
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    Machine::instance().shutDown();
    return 0;
}
