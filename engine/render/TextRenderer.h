#pragma once
// Draws the scene's 3D texts (Text3D) with the font atlas: each text laid out
// centred on its object, in the object's own plane (its X to the right, its Y up),
// read from whichever side the camera is on, so a label on a door faces the
// camera coming down the track. White glyphs get a dark outline from the atlas's
// distances, so they read on the bright world; they are depth-tested against the
// world but write no depth, farthest first, in one draw between each two see-through
// objects that stand among them.

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/gpu/Device.h"
#include "engine/render/gpu/StreamBuffer.h"
#include "engine/render/text/FontAtlas.h"
#include "engine/render/text/TextLayout.h"

namespace Engine {

class Text3D;

class TextRenderer {
public:
    /// The font every text is drawn in, in the asset folder.
    static constexpr const char* c_fontFile = "fonts/DejaVuSans-Bold.ttf";
    /// The colour of the outline around every 3D text.
    static constexpr Rgba c_outlineColor{0.09f, 0.1f, 0.2f, 0.95f};
    /// How thick the outline is, in lines of the text's size.
    static constexpr float c_outlineLines = 0.07f;
    static constexpr int c_floatsPerVertex = 13;  ///< position, atlas point, fill colour, outline colour

    /// Sends the atlas of the font at `fontFile` (FontAtlas::Shared) to `device` (which
    /// must outlive it) and loads `<shaderFolder>/text.vert` and `.frag`. A font or shader that is
    /// missing or fails leaves it not ready, Error() naming the file.
    TextRenderer(Gpu::Device& device, const std::string& shaderFolder, const std::string& fontFile);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// Whether the font and the shader loaded; if not, Error() says why.
    bool IsReady() const { return _ready; }
    /// The font or shader failure, or empty.
    const std::string& Error() const { return _error; }
    /// The atlas the texts are drawn with (null if the font did not load).
    const FontAtlas* Atlas() const { return _atlas.get(); }
    /// The atlas on the device (distances in alpha), empty if it did not load.
    Gpu::TextureId AtlasTexture() const { return _texture; }

    /// Lays out those of `texts` (the scene's, of active objects) that are enabled and that `viewProjection` may show,
    /// as seen from `eye`, and sends their quads; call before the pass. Returns how
    /// many texts will be drawn.
    int Prepare(std::span<const Text3D* const> texts, const Vec3& eye, const Mat4& viewProjection);
    /// Draws, in one draw, those texts Prepare sent and no Draw has drawn yet that are
    /// farther from the eye than `nearest` (all that are left by default), fogged as
    /// `light` says. Called in the pass among the transparent objects, before each of
    /// them with its distance, so that a text and a see-through thing cover each other
    /// as they stand, and once after them. Returns whether it drew.
    bool Draw(const Mat4& viewProjection, const Vec3& eye, const SceneLighting& light, float nearest = -1);

private:
    bool Fail(std::string error);
    bool MakePipeline(const std::string& shaderFolder);
    bool MakeAtlasTexture();
    /// Makes the quads of `block`, centred at `model`, mirrored if the camera sees its back, into `out`.
    static void MakeQuads(const TextBlock& block, const Mat4& model, bool mirrored, const Rgba& color,
                          std::vector<float>& out);
    bool EnsureIndices(size_t quads);

    /// A text's layout and quads as last drawn: laid out again only when its text or
    /// size changed, its quads made again only when its pose, side or colour did.
    struct Laid {
        ObjectId Source;
        std::string Value;
        float FontSize = 0;
        TextBlock Block;
        uint64_t PoseStamp = 0;
        bool Mirrored = false;
        Rgba Color;
        bool HasVertices = false;
        std::vector<float> Vertices;
    };
    /// The cached layout of `text`, laid out anew if its text or size changed.
    Laid& LaidOut(const Text3D& text);
    /// Forgets the layouts of texts that are gone.
    void DropGone();

    /// One text to draw this frame, with what sorting it needs.
    struct Placed {
        const Text3D* Text;
        float Distance;
        bool Mirrored;
    };

    Gpu::Device& _device;
    std::unordered_map<uint32_t, Laid> _laid;  ///< by the text's object slot
    int _framesSinceSweep = 0;
    std::vector<Placed> _placed;
    bool _ready = false;
    std::string _error;
    std::shared_ptr<const FontAtlas> _atlas;
    Gpu::ShaderId _shader;
    Gpu::PipelineId _pipeline;
    Gpu::TextureId _texture;
    Gpu::StreamBuffer _vertices;
    Gpu::BufferId _indices;
    size_t _indexQuads = 0;      ///< quads the index buffer covers
    std::vector<float> _vertexData;
    size_t _quads = 0;           ///< quads sent by the last Prepare
    /// The distance of each text sent and where its quads end, farthest first.
    std::vector<std::pair<float, size_t>> _sentEnds;
    size_t _text = 0;            ///< the first text sent not drawn yet
    size_t _quadsDrawn = 0;      ///< the quads of the texts before it
};

}  // namespace Engine
