#pragma once
// Immutable 2-D textures made from ".texture" data files and shared through a process-wide
// cache: every request for the same data file gets the same counted texture while anyone holds
// it. A texture keeps its data file's handle, so the file (and its volume) stays loaded while
// the texture lives.

#include <cstdint>
#include <memory>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Win/DataFile/DataFile.h"
#include "Win/Thread/ComPtr.h"
#include "d3d11/d3d11.h"

namespace Ostrel {

namespace Gx {
class GlobalContext;
}

class TextureCache;

class Texture : public CountedHeader {
public:
    int GetWidth() const { return 1 << m_header[6]; }
    int GetHeight() const { return 1 << m_header[7]; }
    float GetWidthF() const { return m_width; }
    float GetHeightF() const { return m_height; }
    // Neither transparency bit set.
    bool IsOpaque() const { return (m_header[9] & 3) == 0; }
    // Needs alpha blending.
    bool IsTranslucent() const { return (m_header[9] & 2) != 0; }

    ID3D11ShaderResourceView* GetShaderResourceView() const { return m_view.Get(); }
    // The per-instance texture slice handed to drawing (float bits; 0 for file textures).
    std::uint32_t GetTextureSlice() const { return m_slice; }
    const DataFile& GetFile() const { return m_file; }

    // The destroy callback of the counted header.
    static void Destroy(void* texture);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

private:
    friend class TextureCache;
    friend Reference<Texture> GetTextureFromFile(const DataFile& file);

    Texture(const DataFile& file, std::uint32_t key);
    ~Texture();

    std::uint32_t m_key;
    Texture* m_next = nullptr;
    Texture* m_previous = nullptr;
    DataFile m_file;
    const std::uint8_t* m_header;
    std::shared_ptr<Gx::GlobalContext> m_context;
    ComPtr<ID3D11Texture2D> m_texture;
    ComPtr<ID3D11ShaderResourceView> m_view;
    std::uint32_t m_slice = 0;
    float m_width;
    float m_height;
};

// Opens the data file by name (a missing file throws its Ostrel::File::xBase) and returns its
// texture.
Reference<Texture> GetTextureByName(const char* name);
// The cached texture of that data file, made when there is none. A file whose header does not
// describe its bytes throws Ostrel::Exception naming the file; a failed Direct3D creation
// throws Ostrel::DxException. Nothing is cached then.
Reference<Texture> GetTextureFromFile(const DataFile& file);

// The number of textures alive (for tests and tools).
unsigned GetLiveTextureCount();

}  // namespace Ostrel
