/*
 * Turns device calls into OpenGL ES ones: make hooks create GL objects and store their names in
 * the caller's record, destroy hooks free them, and pass hooks drive the context's state. Inside a
 * pass, DoBeginPass binds the one vertex array, DoApplyPipeline keeps the pipeline whose layout
 * DoApplyBindings then reads, and DoDraw uses the index offset stored there. DoEndPass lets go of
 * the pipeline, the program and the vertex array. Make and read-back hooks finish by checking for
 * failure and putting the reason into Refuse. Everything here needs the GL context to be current,
 * from construction to destruction.
 */
#include "engine/render/gpu/GlDevice.h"

#include <GLES3/gl31.h>

#include <algorithm>
#include <vector>

namespace Engine::Gpu {

namespace {

// GL takes a byte offset into the bound buffer through a parameter typed as a pointer, hence the
// cast; the result is never dereferenced here.
const void* ByteOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Anything but UInt16 maps to 32-bit indices, so IndexType::None must be ruled out first, as
// DoDraw does.
GLenum IndexGlType(IndexType type) { return type == IndexType::UInt16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT; }

// Reads the log of a program or of a shader, as the flag says; GL has separate queries for the
// two, so the flag must match the object.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero, so 0 and 1 both mean an empty log. At least
    // one byte is kept so that the driver has a valid place to write.
    std::string log(size_t(length > 1 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log.empty() ? "(the driver gave no message)" : log;
}

// The three GL enums must be a combination that GL ES accepts together for an upload;
// BytesPerTexel is the size of one texel in that Format and Type.
struct GlFormat {
    GLenum Internal, Format, Type;
    int BytesPerTexel;
};

GlFormat GlFormatOf(TextureFormat format) {
    switch (format) {
        case TextureFormat::R16F: return {GL_R16F, GL_RED, GL_HALF_FLOAT, 2};
        case TextureFormat::Rg16F: return {GL_RG16F, GL_RG, GL_HALF_FLOAT, 4};
        case TextureFormat::Rgba16F: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8};
        case TextureFormat::Rgba8: break;
    }
    // Rgba8 leaves the switch by its break, and a value outside the enum lands here too, so the
    // function always returns a usable format.
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
}

/// Sets a program's uniforms from a block packed in their declared order.
void SetUniforms(const std::vector<UniformDecl>& uniforms, const std::vector<int>& locations, std::span<const float> block) {
    // Walks the block in step with the declarations; uniforms and locations must have equal
    // length, and the block must hold the sum of FloatsOf times Count over all of them.
    const float* at = block.data();
    for (size_t i = 0; i < uniforms.size(); ++i) {
        const UniformDecl& u = uniforms[i];
        const GLint location = locations[i];
        // A location of -1 marks a uniform the linker dropped because the shader does not use it.
        if (location >= 0) {
            switch (u.Type) {
                case UniformType::Float: glUniform1fv(location, u.Count, at); break;
                case UniformType::Vec2: glUniform2fv(location, u.Count, at); break;
                case UniformType::Vec3: glUniform3fv(location, u.Count, at); break;
                case UniformType::Vec4: glUniform4fv(location, u.Count, at); break;
                // GL_FALSE means the matrices are taken as column-major, with no transposing.
                case UniformType::Mat4: glUniformMatrix4fv(location, u.Count, GL_FALSE, at); break;
            }
        }
        // Advances for skipped uniforms as well, or each later one would read its neighbour's
        // values. An unused Vec3 with a Count of 2 still moves on by 6 floats.
        at += FloatsOf(u.Type) * u.Count;
    }
}

/// Whether the context current now is GL ES 3.1 or newer.
bool ContextHasCompute() {
    // A context too old to know these queries raises an error and leaves the zeros, which reads as
    // no compute.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Drops the error such a failed query leaves behind; otherwise the next FailedOnGlError would
    // blame an unrelated resource for it.
    while (glGetError() != GL_NO_ERROR) {
    }
    // 3.0 gives false, 3.1 and 3.2 give true, and so does any major version above 3.
    return major > 3 || (major == 3 && minor >= 1);
}

// Sets the blend equation and factors anew for each blending mode; any mode that is not Opaque,
// Alpha or Premultiplied adds the source, scaled by its alpha, to what is there.
void ApplyBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor of one so that coverage builds up in the target. Drawing
    // alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give only
    // 0.5.
    if (mode == BlendMode::Alpha) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else if (mode == BlendMode::Premultiplied) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// Writes every piece of state it manages on each call, in both the on and the off case, so a
// pipeline looks the same whatever was drawn before it. A new field of RenderState needs both
// cases here as well.
void ApplyState(const RenderState& s) {
    ApplyBlend(s.Blend);
    s.DepthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    // Equal depth passes, so geometry drawn again at the same depth is not rejected.
    glDepthFunc(GL_LEQUAL);
    // GL also writes no depth while the depth test is disabled, so DepthWrite has an effect only
    // together with DepthTest.
    glDepthMask(s.DepthWrite ? GL_TRUE : GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (s.Cull == CullMode::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.Cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // The engine's meshes wind their outer faces counter-clockwise about the
    // outward normal in its left-handed axes, which shows on screen as clockwise.
    glFrontFace(GL_CW);
    // One value serves as both the slope factor and the constant offset; a positive bias pushes
    // the surface away from the viewer, a negative one pulls it closer.
    if (s.DepthBias != 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(s.DepthBias, s.DepthBias);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
}

}  // namespace

// Compute support is settled once, here, by asking the current context; with allowCompute false
// the context is not asked and the device reports none.
GlDevice::GlDevice(unsigned defaultFramebuffer, bool allowCompute)
    : _defaultFramebuffer(defaultFramebuffer), _compute(allowCompute && ContextHasCompute()) {
    glGenVertexArrays(1, &_vertexArray);
}

GlDevice::~GlDevice() {
    // Must run in this destructor: by the time the base destructor runs, the destroy hooks of this
    // class can no longer be reached through virtual calls.
    DestroyAll();
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &_vertexArray);
}

std::string GlDevice::RendererName() {
    // The name can be null, for instance without a current context, and a std::string must not be
    // built from null.
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "unknown";
}

// Returns true when an error was pending, after handing the first one to Refuse. The remaining
// error flags are emptied too, so that they do not surface in the check of a later resource.
bool GlDevice::FailedOnGlError(const std::string& what) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    Refuse(what + ": GL error " + std::to_string(error));
    return true;
}

// ---- buffers and textures -----------------------------------------------------------

bool GlDevice::DoMakeBuffer(BufferRecord& record, std::span<const std::byte> data) {
    // Made through the copy target, so that making a buffer never touches the
    // vertex array's index binding or the array binding of a draw in progress.
    glGenBuffers(1, &record.Native);
    glBindBuffer(GL_COPY_WRITE_BUFFER, record.Native);
    const GLenum usage = record.Usage == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // glBufferData reads record.Size bytes from its pointer, so data may go straight in only when
    // it fills the buffer. For a size of 1024 and 256 bytes of data, the store is allocated empty
    // and the 256 bytes are copied to its start; the rest stays undefined.
    const bool whole = data.size() == record.Size;
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(record.Size), whole ? data.data() : nullptr, usage);
    if (!whole && !data.empty()) glBufferSubData(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(data.size()), data.data());
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    if (FailedOnGlError("buffer '" + record.Label + "'")) {
        glDeleteBuffers(1, &record.Native);
        return false;
    }
    return true;
}

void GlDevice::DoUpdateBuffer(BufferRecord& record, std::span<const std::byte> data) {
    glBindBuffer(GL_COPY_WRITE_BUFFER, record.Native);
    // A fresh store first, so the driver need not wait for draws still reading the old one.
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(record.Size), nullptr, GL_DYNAMIC_DRAW);
    // The new store has none of the old contents, so bytes past data.size() are undefined until a
    // later update writes them.
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(data.size()), data.data());
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

void GlDevice::DoDestroyBuffer(BufferRecord& record) { glDeleteBuffers(1, &record.Native); }

bool GlDevice::DoMakeTexture(TextureRecord& record, const TextureDesc& desc) {
    glGenTextures(1, &record.Native);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, record.Native);
    // Rows here are tightly packed, while GL assumes by default that each starts on a multiple of
    // 4 bytes. An R16F row 3 texels wide is 6 bytes; GL would step 8 and read past the end of the
    // vector.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GlFormat f = GlFormatOf(desc.Format);
    // Float textures start at zero rather than at whatever the driver left there.
    std::vector<uint8_t> zeros;
    // A 4 by 4 Rgba16F texture takes 4 * 4 * 8 = 128 zero bytes. The sizes are widened before
    // multiplying, so that large textures do not overflow int.
    if (desc.Format != TextureFormat::Rgba8) zeros.assign(size_t(desc.Width) * size_t(desc.Height) * size_t(f.BytesPerTexel), 0);
    // The zeros come first for float formats; an Rgba8 texture without pixels passes null and its
    // contents start undefined.
    const void* pixels = !zeros.empty() ? zeros.data() : desc.Rgba8.empty() ? nullptr : desc.Rgba8.data();
    if (desc.Storage) {
        // A kernel can write only a texture of fixed storage.
        glTexStorage2D(GL_TEXTURE_2D, 1, f.Internal, desc.Width, desc.Height);
        // Fixed storage is allocated without contents, so the pixels have to follow in a separate
        // upload.
        if (pixels) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, desc.Width, desc.Height, f.Format, f.Type, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.Internal), desc.Width, desc.Height, 0, f.Format, f.Type, pixels);
    }
    const GLint filter = desc.Filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = desc.Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // Only level 0 is made, so the filters must not ask for mipmaps; GL's default minifying filter
    // does.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (FailedOnGlError("texture '" + record.Label + "'")) {
        glDeleteTextures(1, &record.Native);
        return false;
    }
    return true;
}

void GlDevice::DoDestroyTexture(TextureRecord& record) { glDeleteTextures(1, &record.Native); }

// ---- shaders ---------------------------------------------------------------------------

unsigned GlDevice::Compile(unsigned stage, const std::string& source, const std::string& name) {
    // The caller owns the returned shader object. On failure it is deleted here and 0 comes back,
    // with the name and the driver's log already recorded through Refuse.
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    Refuse(name + ": does not compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
}

bool GlDevice::DoMakeShader(ShaderRecord& record, const ShaderDesc& desc) {
    GLuint vs = Compile(GL_VERTEX_SHADER, desc.VertexSource, desc.VertexName);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, desc.FragmentSource, desc.FragmentName);
    if (!fs) {
        // The vertex shader is not attached to a program yet, so it has to be freed by hand.
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The attribute at index i gets location i, which is the number a pipeline's layout uses.
    // Bindings take effect only at link time, so this must come before glLinkProgram.
    for (size_t i = 0; i < desc.Attributes.size(); ++i) glBindAttribLocation(program, GLuint(i), desc.Attributes[i].c_str());
    glLinkProgram(program);
    // Attached shaders are only marked for deletion; GL frees them together with the program, so
    // this covers the failed link as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Refuse(record.Label + ": does not link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    record.Native = program;
    // One entry is stored per declared uniform, even when it is -1, because SetUniforms pairs the
    // two lists by index.
    for (auto& u : desc.Uniforms) record.UniformLocations.push_back(glGetUniformLocation(program, u.Name.c_str()));
    // glUniform1i acts on the program in use. Each sampler is tied to the unit of its index once,
    // here, and DoApplyBindings later binds textures by the same numbering.
    glUseProgram(program);
    for (size_t unit = 0; unit < desc.Samplers.size(); ++unit) {
        GLint at = glGetUniformLocation(program, desc.Samplers[unit].c_str());
        record.SamplerLocations.push_back(at);
        if (at >= 0) glUniform1i(at, GLint(unit));
    }
    glUseProgram(0);
    return true;
}

void GlDevice::DoDestroyShader(ShaderRecord& record) { glDeleteProgram(record.Native); }

// ---- targets ----------------------------------------------------------------------------

bool GlDevice::DoMakeTarget(TargetRecord& record, const TextureRecord* color) {
    const TargetDesc& d = record.Desc;
    // A texture passed in is not stored in ColorTexture, so DoDestroyTarget, which frees what it
    // finds there, leaves it to its own record.
    if (!color) {
        glGenTextures(1, &record.ColorTexture);
        glBindTexture(GL_TEXTURE_2D, record.ColorTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, d.Width, d.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glGenFramebuffers(1, &record.Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, record.Framebuffer);
    // Drawing into a float texture needs the driver's float colour buffers
    // (EXT_color_buffer_float, on WebGL 2 as well); without them the target is incomplete.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           color ? color->Native : record.ColorTexture, 0);
    if (d.Depth) {
        glGenRenderbuffers(1, &record.DepthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, record.DepthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, d.Width, d.Height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, record.DepthBuffer);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Done before the result is looked at, so that success and failure both leave the default
    // framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, _defaultFramebuffer);
    if (complete && !FailedOnGlError("target '" + d.Label + "'")) return true;
    if (!complete) Refuse("target '" + d.Label + "': framebuffer incomplete");
    // Frees whatever parts were made before the failure; the record must not be used afterwards.
    DoDestroyTarget(record);
    return false;
}

void GlDevice::DoDestroyTarget(TargetRecord& record) {
    glDeleteFramebuffers(1, &record.Framebuffer);
    // Zero means that the target has no such part of its own.
    if (record.ColorTexture) glDeleteTextures(1, &record.ColorTexture);
    if (record.DepthBuffer) glDeleteRenderbuffers(1, &record.DepthBuffer);
}

// ---- passes and draws ------------------------------------------------------------------------

void GlDevice::DoBeginPass(const PassDesc& pass, const TargetRecord* target) {
    _framebuffer = target ? target->Framebuffer : _defaultFramebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, pass.Width, pass.Height);
    // glClear obeys the scissor rectangle and the write masks. A previous pipeline with DepthWrite
    // off would otherwise turn the depth clear below into nothing, so the masks are reopened
    // before clearing.
    glDisable(GL_SCISSOR_TEST);
    GLbitfield clear = 0;
    if (pass.Clear.ClearColor) {
        const Rgba& c = pass.Clear.Color;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(c.r, c.g, c.b, c.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.Clear.ClearDepth) {
        glDepthMask(GL_TRUE);
        glClearDepthf(pass.Clear.Depth);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    // Attribute pointers and the index binding are stored in the vertex array, so it must be bound
    // before DoApplyBindings.
    glBindVertexArray(_vertexArray);
}

void GlDevice::DoApplyPipeline(PipelineId, const PipelineRecord& pipeline, const ShaderRecord& shader) {
    // Held as a plain pointer for DoApplyBindings, and valid only as long as the record stays in
    // place; DoEndPass drops it.
    _pipeline = &pipeline;
    glUseProgram(shader.Native);
    ApplyState(pipeline.Desc.State);
}

void GlDevice::DoApplyBindings(const Bindings& b) {
    const VertexLayout& layout = _pipeline->Desc.Layout;
    int highest = 0;
    bool used[c_maxAttributes] = {};
    for (const VertexAttribute& a : layout.Attributes) {
        // glVertexAttribPointer captures the buffer bound at this moment, so the bind has to come
        // first for each attribute. The lookup is not tested for null: the base class lets
        // bindings through only if these buffers are live.
        glBindBuffer(GL_ARRAY_BUFFER, Buffer(b.VertexBuffers[a.Buffer])->Native);
        glEnableVertexAttribArray(GLuint(a.Location));
        glVertexAttribPointer(GLuint(a.Location), ComponentsOf(a.Format), GL_FLOAT, GL_FALSE, layout.Strides[a.Buffer],
                              ByteOffset(size_t(b.VertexOffsets[a.Buffer]) + size_t(a.Offset)));
        // A divisor of 1 steps the attribute once per instance, 0 once per vertex.
        glVertexAttribDivisor(GLuint(a.Location), layout.PerInstance[a.Buffer] ? 1 : 0);
        used[a.Location] = true;
        highest = std::max(highest, a.Location + 1);
    }
    // Inputs an earlier pipeline switched on and this one does not read go off,
    // with their divisors back at zero.
    for (int location = 0; location < std::max(highest, _enabledAttributes); ++location)
        if (!used[location]) {
            // If the last pipeline used locations 0 to 3 and this one 0 and 1, highest is 2 and
            // _enabledAttributes is 4, so locations 2 and 3 are switched off. The count carries
            // over between passes because the vertex array does.
            glDisableVertexAttribArray(GLuint(location));
            glVertexAttribDivisor(GLuint(location), 0);
        }
    _enabledAttributes = highest;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const BufferRecord* index = Buffer(b.IndexBuffer);
    // This binding is part of the vertex array, unlike the array buffer binding cleared above, and
    // must stay in place for DoDraw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index ? index->Native : 0);
    _indexOffset = size_t(b.IndexOffset);
    // Goes through every unit, not just the filled ones, so that no texture from an earlier draw
    // stays bound where this one names none.
    for (int unit = 0; unit < c_maxTextures; ++unit) {
        const TextureRecord* texture = Texture(b.Textures[unit]);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture ? texture->Native : 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::DoApplyUniforms(const ShaderRecord& shader, std::span<const float> block) {
    SetUniforms(shader.Uniforms, shader.UniformLocations, block);
}

void GlDevice::DoDraw(const PipelineRecord& pipeline, int first, int count, int instances) {
    if (pipeline.Desc.Indices == IndexType::None) {
        glDrawArraysInstanced(GL_TRIANGLES, first, count, instances);
        return;
    }
    const size_t size = pipeline.Desc.Indices == IndexType::UInt16 ? 2 : 4;
    // first counts indices while GL wants bytes: with _indexOffset 64, first 6 and 16-bit indices,
    // the draw starts at byte 64 + 6 * 2 = 76.
    glDrawElementsInstanced(GL_TRIANGLES, count, IndexGlType(pipeline.Desc.Indices), ByteOffset(_indexOffset + size_t(first) * size),
                            instances);
}

void GlDevice::DoEndPass() {
    _pipeline = nullptr;
    glUseProgram(0);
    glBindVertexArray(0);
}

bool GlDevice::DoReadPixels(const TargetRecord* target, int x, int y, int width, int height,
                            std::vector<uint8_t>& rgba) {
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->Framebuffer : _defaultFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL writes width * height * 4 bytes and does not grow the vector, so it must have that size
    // on entry; alignment 1 keeps the rows free of padding.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, _defaultFramebuffer);
    return !FailedOnGlError("pixel read-back");
}

// ---- compute ----------------------------------------------------------------------------------

bool GlDevice::DoMakeCompute(ComputeRecord& record, const ComputeDesc& desc) {
    GLuint kernel = Compile(GL_COMPUTE_SHADER, desc.Source, desc.Name);
    if (!kernel) return false;
    GLuint program = glCreateProgram();
    glAttachShader(program, kernel);
    glLinkProgram(program);
    glDeleteShader(kernel);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Refuse(desc.Name + ": does not link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    record.Native = program;
    // As for shaders, -1 entries are kept so that the indices match the declarations.
    for (auto& u : desc.Uniforms) record.UniformLocations.push_back(glGetUniformLocation(program, u.Name.c_str()));
    return true;
}

void GlDevice::DoDestroyCompute(ComputeRecord& record) { glDeleteProgram(record.Native); }

void GlDevice::DoDispatch(const ComputeRecord& program, const DispatchDesc& desc) {
    glUseProgram(program.Native);
    // Uniforms go to the program in use, so this must follow glUseProgram.
    SetUniforms(program.Uniforms, program.UniformLocations, desc.Uniforms);
    for (size_t unit = 0; unit < program.Images.size(); ++unit) {
        const TextureRecord* texture = Texture(desc.Images[unit]);
        // Image units and texture units are numbered separately in GL, so image 0 and sampler 0
        // can both refer to this texture. The format must agree with the one the kernel declares
        // for the image.
        glBindImageTexture(GLuint(unit), texture->Native, 0, GL_FALSE, 0, GL_READ_WRITE, GlFormatOf(texture->Format).Internal);
        // The same texture as a sampler at the same unit, for the kernel to read what it blends into.
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture->Native);
    }
    glDispatchCompute(GLuint(desc.Groups[0]), GLuint(desc.Groups[1]), GLuint(desc.Groups[2]));
    // Later kernels, draws that sample the texture and read-backs all see the writes.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    // Clears both kinds of binding again, so that a later pass does not find these textures still
    // attached to the units.
    for (size_t unit = 0; unit < program.Images.size(); ++unit) {
        glBindImageTexture(GLuint(unit), 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA16F);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

// GL ES has no direct read of a texture, so it is attached to a temporary framebuffer and read
// from there. The vector must already hold Width * Height * 4 floats.
bool GlDevice::DoReadTexture(const TextureRecord& texture, std::vector<float>& rgba) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.Native, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Each row is a multiple of 16 bytes, so alignment 4 adds no padding.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, texture.Width, texture.Height, GL_RGBA, GL_FLOAT, rgba.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _defaultFramebuffer);
    glDeleteFramebuffers(1, &framebuffer);
    // Comes after the clean-up, so that a refused read leaves no framebuffer behind; Refuse
    // returns false, which becomes the result.
    if (!complete) return Refuse("texture '" + texture.Label + "': cannot be read back here");
    return !FailedOnGlError("texture read-back");
}

}  // namespace Engine::Gpu
