/*
 * Turns an embedded face's enum value into a JUCE typeface, kept for later calls. Both public
 * functions go to one EmbeddedTypefaces object, made on the first call and deleted by JUCE at
 * shutdown. It keeps two slots per face: the plain typeface, and one wrapped with fallback that is
 * built on top of the plain one. The singleton is the single-threaded kind and the slots have no
 * lock, so calls belong on one thread.
 */
#include "ui/EmbeddedFonts.h"

#include "UiFonts.h"
#include "ui/GlyphFallback.h"

#include <array>

namespace ui
{
namespace
{
struct FaceData
{
    const char* data;
    int size;
};

FaceData dataFor (EmbeddedFace face)
{
    switch (face)
    {
        case EmbeddedFace::sansRegular:
            return { UiFonts::LiberationSansRegular_ttf, UiFonts::LiberationSansRegular_ttfSize };
        case EmbeddedFace::sansBold:
            return { UiFonts::LiberationSansBold_ttf, UiFonts::LiberationSansBold_ttfSize };
        case EmbeddedFace::sansItalic:
            return { UiFonts::LiberationSansItalic_ttf, UiFonts::LiberationSansItalic_ttfSize };
        case EmbeddedFace::sansBoldItalic:
            return { UiFonts::LiberationSansBoldItalic_ttf, UiFonts::LiberationSansBoldItalic_ttfSize };
        case EmbeddedFace::monoRegular:
            return { UiFonts::LiberationMonoRegular_ttf, UiFonts::LiberationMonoRegular_ttfSize };
        case EmbeddedFace::serifItalic:
            return { UiFonts::LiberationSerifItalic_ttf, UiFonts::LiberationSerifItalic_ttfSize };
        case EmbeddedFace::condensedBold:
            return { UiFonts::DejaVuSansCondensedBold_ttf, UiFonts::DejaVuSansCondensedBold_ttfSize };
    }
    return { nullptr, 0 };
}

class EmbeddedTypefaces : public juce::DeletedAtShutdown
{
public:
    EmbeddedTypefaces() = default;
    ~EmbeddedTypefaces() override { clearSingletonInstance(); }

    juce::Typeface::Ptr get (EmbeddedFace face)
    {
        // The enum value is the slot number, so a new face needs a case in dataFor and a larger
        // array as well.
        auto& typeface = typefaces[(size_t) face];
        if (typeface == nullptr)
        {
            const auto faceData = dataFor (face);
            // A face without data leaves its slot null, and a null slot is tried again on the next
            // call.
            if (faceData.data != nullptr && faceData.size > 0)
                typeface = juce::Typeface::createSystemTypefaceFor (faceData.data, (size_t) faceData.size);
        }
        return typeface;
    }

    juce::Typeface::Ptr getWithFallback (EmbeddedFace face)
    {
        auto& typeface = typefacesWithFallback[(size_t) face];
        if (typeface == nullptr)
        {
            const auto faceData = dataFor (face);
            // jmax keeps a negative size from becoming a huge size_t. A null from get passes
            // straight through makeTypefaceWithFallback, so the result here is null too.
            typeface = makeTypefaceWithFallback (get (face), faceData.data, (size_t) juce::jmax (0, faceData.size));
        }
        return typeface;
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (EmbeddedTypefaces)

private:
    std::array<juce::Typeface::Ptr, 7> typefaces, typefacesWithFallback;
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)
} // namespace

juce::Typeface::Ptr getEmbeddedTypeface (EmbeddedFace face)
{
    return EmbeddedTypefaces::getInstance()->get (face);
}

juce::Typeface::Ptr getEmbeddedTypefaceWithFallback (EmbeddedFace face)
{
    return EmbeddedTypefaces::getInstance()->getWithFallback (face);
}
} // namespace ui
