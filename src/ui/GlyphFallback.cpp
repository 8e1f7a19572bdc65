/*
 * Builds a typeface that draws from a primary face and, for characters the primary lacks, from
 * installed fonts. TypefaceWithFallback splits text into runs by face, measures each run with its
 * own face and packs the face's place into the glyph numbers, so that a later outline request
 * finds its way back to the same face. InstalledFaces asks fontconfig for a suitable font file and
 * keeps both answers and opened files; InstalledFace reads the outlines through FreeType. One lock
 * guards all of this state, and it has to be re-entrant because drawing a run can load glyphs,
 * which takes it again.
 */
#include "ui/GlyphFallback.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui
{
namespace
{
// FreeType faces are not safe to use from two threads: every FreeType and fontconfig call of this file,
// and the state built from them, goes under this one (re-entrant) lock.
juce::CriticalSection& freeTypeLock()
{
    static juce::CriticalSection lock;
    return lock;
}

// One FreeType library, released after the last face made with it.
class FreeTypeLibrary : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FreeTypeLibrary>;

    ~FreeTypeLibrary() override
    {
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    // Null when FreeType cannot start.
    static Ptr get()
    {
        // This reference and the one in each face keep the library open. FT_Done_FreeType also
        // discards the faces made with the library, so it must not run while one is in use.
        static Ptr shared;
        if (shared == nullptr)
        {
            Ptr made (new FreeTypeLibrary());
            if (FT_Init_FreeType (&made->library) != 0)
            {
                // Cleared so the destructor does not close a library that never started. The
                // failure is not stored, so the next call tries again.
                made->library = nullptr;
                return {};
            }
            shared = made;
        }
        return shared;
    }

    FT_Library library = nullptr;
};

// Font height as JUCE normalises it (ascender to descender), in ems.
float heightInEms (FT_Face face)
{
    // FreeType's descender is normally negative, so subtracting adds the two parts: ascender 1900,
    // descender -500 and 2000 units per em give 2400 / 2000 = 1.2. Unusable metrics give 1, which
    // keeps scaleAt from dividing by zero.
    const auto units = (float) (face->ascender - face->descender);
    return face->units_per_EM > 0 && units > 0.0f ? units / (float) face->units_per_EM : 1.0f;
}

// Control characters stay with the primary, which lays them out as it always has.
bool isLayoutCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

// Receives FreeType's outline callbacks, with itself as the user pointer, and builds a JUCE path.
// Each callback returns 0, since any other value would stop the decomposition.
struct OutlineBuilder
{
    juce::Path path;
    float scale;
    bool open = false;

    // FreeType's y grows upwards and JUCE's downwards, hence the minus. With a scale of 1/2400,
    // the point (1200, 600) becomes (0.5, -0.25).
    juce::Point<float> point (const FT_Vector* v) const { return { scale * (float) v->x, -scale * (float) v->y }; }

    static OutlineBuilder& of (void* user) { return *static_cast<OutlineBuilder*> (user); }

    static int moveTo (const FT_Vector* to, void* user)
    {
        auto& b = of (user);
        // FreeType reports no end of a contour, so the start of the next one closes it;
        // loadGlyphIfPossible closes the last.
        if (b.open)
            b.path.closeSubPath();
        b.path.startNewSubPath (b.point (to));
        b.open = true;
        return 0;
    }

    static int lineTo (const FT_Vector* to, void* user)
    {
        auto& b = of (user);
        b.path.lineTo (b.point (to));
        return 0;
    }

    static int conicTo (const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& b = of (user);
        b.path.quadraticTo (b.point (control), b.point (to));
        return 0;
    }

    static int cubicTo (const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        auto& b = of (user);
        b.path.cubicTo (b.point (control1), b.point (control2), b.point (to));
        return 0;
    }
};

// An installed font file's face, its glyphs loaded as they are first drawn. Kerning is left out: a
// fallback face draws single characters between the primary's.
class InstalledFace : public juce::CustomTypeface
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<InstalledFace>;

    // Takes over ftFace and closes it in the destructor. The ascent is passed as a share of the
    // whole height, for example 1900 / 2400 = 0.79, the same normalisation the outlines and
    // advances get.
    InstalledFace (FreeTypeLibrary::Ptr lib, FT_Face ftFace)
        : library (std::move (lib))
        , face (ftFace)
        , emHeight (heightInEms (ftFace))
    {
        setCharacteristics (juce::String::fromUTF8 (face->family_name != nullptr ? face->family_name : ""),
                            juce::String::fromUTF8 (face->style_name != nullptr ? face->style_name : ""),
                            (float) face->ascender / (float) juce::jmax (1, face->ascender - face->descender),
                            L' ');
    }

    ~InstalledFace() override
    {
        // The members are released after this body, so the library is still open when the face is
        // closed.
        const juce::ScopedLock lock (freeTypeLock());
        FT_Done_Face (face);
    }

    // Takes no lock itself; lookUp calls it with freeTypeLock already held.
    bool has (juce::juce_wchar c) const { return FT_Get_Char_Index (face, (FT_ULong) c) != 0; }

    // CustomTypeface calls this for a character it has no glyph for yet, and addGlyph stores the
    // result so the file is read once per drawn character. False means no usable outline.
    bool loadGlyphIfPossible (juce::juce_wchar c) override
    {
        const juce::ScopedLock lock (freeTypeLock());
        const auto index = FT_Get_Char_Index (face, (FT_ULong) c);
        // Index 0 is the font's missing-glyph entry. FT_LOAD_NO_SCALE leaves outline and advance
        // in font units, so the one scale below fits both.
        if (index == 0 || FT_Load_Glyph (face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
            || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;

        const auto scale = 1.0f / (float) juce::jmax (1, face->ascender - face->descender);
        OutlineBuilder builder { {}, scale };
        FT_Outline_Funcs funcs {};
        funcs.move_to = OutlineBuilder::moveTo;
        funcs.line_to = OutlineBuilder::lineTo;
        funcs.conic_to = OutlineBuilder::conicTo;
        funcs.cubic_to = OutlineBuilder::cubicTo;
        if (FT_Outline_Decompose (&face->glyph->outline, &funcs, &builder) != 0)
            return false;
        if (builder.open)
            builder.path.closeSubPath();

        addGlyph (c, builder.path, (float) face->glyph->metrics.horiAdvance * scale);
        return true;
    }

    const FreeTypeLibrary::Ptr library;
    const FT_Face face;
    const float emHeight;
};

// The installed faces fontconfig offers for characters, by character and weight, and their opened files.
// Made on the first character a face lacks, so text every face has costs no fontconfig start. That start
// reads fontconfig's font cache (built by the fontconfig package); without one it scans every font file.
class InstalledFaces : public juce::DeletedAtShutdown
{
public:
    InstalledFaces() = default;

    ~InstalledFaces() override
    {
        // Clearing the maps may close faces, which needs the lock. A face that a
        // TypefaceWithFallback still refers to stays open until that typeface goes.
        const juce::ScopedLock lock (freeTypeLock());
        byCharacter.clear();
        byFile.clear();
        if (config != nullptr)
            FcConfigDestroy (config);
        clearSingletonInstance();
    }

    // Null when no installed face has the character. Called under freeTypeLock().
    InstalledFace::Ptr find (juce::juce_wchar c, bool bold)
    {
        // A null answer is stored as well, so a character no font has costs one search per weight.
        const auto key = std::make_pair (c, bold);
        if (const auto known = byCharacter.find (key); known != byCharacter.end())
            return known->second;

        auto face = lookUp (c, bold);
        byCharacter[key] = face;
        return face;
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (InstalledFaces)

private:
    InstalledFace::Ptr lookUp (juce::juce_wchar c, bool bold)
    {
        if (! configLoaded)
        {
            // Set before loading, so a failed fontconfig start is not repeated for every new
            // character.
            configLoaded = true;
            config = FcInitLoadConfigAndFonts();
        }
        if (config == nullptr)
            return {};

        auto* wanted = FcCharSetCreate();
        auto* pattern = FcPatternCreate();
        FcCharSetAddChar (wanted, (FcChar32) c);
        FcPatternAddCharSet (pattern, FC_CHARSET, wanted);
        FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
        FcPatternAddInteger (pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddBool (pattern, FC_OUTLINE, FcTrue);
        // fontconfig expects both substitutions, in this order, before it sorts: first the user's
        // rules, then defaults for whatever is still unset.
        FcConfigSubstitute (config, pattern, FcMatchPattern);
        FcDefaultSubstitute (pattern);

        FcResult result = FcResultNoMatch;
        // The list comes closest match first. FcFalse turns trimming off, and closeness does not
        // promise the character, so the loop tests each font for it.
        auto* fonts = FcFontSort (config, pattern, FcFalse, nullptr, &result);
        InstalledFace::Ptr found;

        for (auto i = 0; fonts != nullptr && i < fonts->nfont && found == nullptr; ++i)
        {
            auto* font = fonts->fonts[i];
            // charset and file will point into the font's pattern, so they must not be used after
            // FcFontSetDestroy; open copies the path into its key.
            FcCharSet* charset = nullptr;
            FcChar8* file = nullptr;
            FcBool outline = FcFalse;
            int index = 0;

            if (FcPatternGetCharSet (font, FC_CHARSET, 0, &charset) != FcResultMatch || ! FcCharSetHasChar (charset, (FcChar32) c))
                continue;
            if (FcPatternGetBool (font, FC_OUTLINE, 0, &outline) == FcResultMatch && ! outline)
                continue;
            if (FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
                continue;
            FcPatternGetInteger (font, FC_INDEX, 0, &index);

            // The file itself has the last word: one that will not open, or whose character map
            // lacks the character, sends the search on to the next font.
            if (auto face = open (reinterpret_cast<const char*> (file), index); face != nullptr && face->has (c))
                found = face;
        }

        if (fonts != nullptr)
            FcFontSetDestroy (fonts);
        FcPatternDestroy (pattern);
        FcCharSetDestroy (wanted);
        return found;
    }

    // One file and index give one InstalledFace, whatever character or weight led there. faceFor
    // relies on this when it compares pointers. Failed files are stored as null and not opened
    // again.
    InstalledFace::Ptr open (const char* file, int index)
    {
        const auto key = std::make_pair (std::string (file), index);
        if (const auto known = byFile.find (key); known != byFile.end())
            return known->second;

        InstalledFace::Ptr face;
        if (auto library = FreeTypeLibrary::get())
        {
            FT_Face ftFace = nullptr;
            if (FT_New_Face (library->library, file, index, &ftFace) == 0)
            {
                if (FT_IS_SCALABLE (ftFace))
                    face = new InstalledFace (library, ftFace);
                else
                    FT_Done_Face (ftFace);
            }
        }

        byFile[key] = face;
        return face;
    }

    FcConfig* config = nullptr;
    bool configLoaded = false;
    std::map<std::pair<juce::juce_wchar, bool>, InstalledFace::Ptr> byCharacter;
    std::map<std::pair<std::string, int>, InstalledFace::Ptr> byFile;
};

JUCE_IMPLEMENT_SINGLETON (InstalledFaces)

class TypefaceWithFallback : public juce::Typeface
{
public:
    // Takes over coverageFace. The base is initialised before primaryFace is moved from, and bold
    // reads primary, so primary has to stay declared ahead of it.
    TypefaceWithFallback (juce::Typeface::Ptr primaryFace, FreeTypeLibrary::Ptr lib, FT_Face coverageFace)
        : juce::Typeface (primaryFace->getName(), primaryFace->getStyle())
        , primary (std::move (primaryFace))
        , library (std::move (lib))
        , coverage (coverageFace)
        , primaryEmHeight (heightInEms (coverageFace))
        , bold (primary->getStyle().containsIgnoreCase ("Bold"))
    {
    }

    ~TypefaceWithFallback() override
    {
        const juce::ScopedLock lock (freeTypeLock());
        FT_Done_Face (coverage);
    }

    // Line metrics come from the primary alone, so a fallback character does not change the line
    // height.
    bool isSuitableForFont (const juce::Font& font) const override { return primary->isSuitableForFont (font); }
    float getAscent() const override { return primary->getAscent(); }
    float getDescent() const override { return primary->getDescent(); }
    float getHeightToPointsFactor() const override { return primary->getHeightToPointsFactor(); }
    bool isHinted() const override { return primary->isHinted(); }

    float getStringWidth (const juce::String& text) override
    {
        const juce::ScopedLock lock (freeTypeLock());
        if (primaryHasAll (text))
            return primary->getStringWidth (text);

        auto width = 0.0f;
        forEachRun (text, [&] (int face, const juce::String& run)
                    { width += faceAt (face).getStringWidth (run) * scaleAt (face); });
        return width;
    }

    // xOffsets gets one entry more than glyphs: a leading 0, then the end of each glyph. A primary
    // glyph 0.6 wide followed by a fallback glyph 0.5 wide at scale 0.9 gives 0, 0.6 and 1.05.
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        const juce::ScopedLock lock (freeTypeLock());
        if (primaryHasAll (text))
        {
            primary->getGlyphPositions (text, glyphs, xOffsets);
            return;
        }

        xOffsets.add (0.0f);
        auto x = 0.0f;
        forEachRun (text, [&] (int face, const juce::String& run)
                    {
                        juce::Array<int> runGlyphs;
                        juce::Array<float> runOffsets;
                        faceAt (face).getGlyphPositions (run, runGlyphs, runOffsets);
                        const auto scale = scaleAt (face);
                        for (auto i = 0; i < runGlyphs.size(); ++i)
                        {
                            glyphs.add (encode (face, runGlyphs[i]));
                            xOffsets.add (x + runOffsets[i + 1] * scale);
                        }
                        // The run's last offset is its full width, where the next run starts.
                        x += runOffsets[runGlyphs.size()] * scale; });
    }

    bool getOutlineForGlyph (int glyph, juce::Path& path) override
    {
        const juce::ScopedLock lock (freeTypeLock());
        const auto face = faceOf (glyph);
        if (face == 0)
            return primary->getOutlineForGlyph (glyph, path);
        if (! faceAt (face).getOutlineForGlyph (characterOf (glyph), path))
            return false;
        path.applyTransform (juce::AffineTransform::scale (scaleAt (face)));
        return true;
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& transform, float fontHeight) override
    {
        const juce::ScopedLock lock (freeTypeLock());
        const auto face = faceOf (glyph);
        if (face == 0)
            return primary->getEdgeTableForGlyph (glyph, transform, fontHeight);
        const auto scale = scaleAt (face);
        // The fallback's own scale has to come first, in glyph space, before the caller's size and
        // position.
        return faceAt (face).getEdgeTableForGlyph (characterOf (glyph), juce::AffineTransform::scale (scale).followedBy (transform), fontHeight * scale);
    }

private:
    // Glyph numbers: the primary's own (its characters), or a fallback's character with the fallback's
    // place (1 on) above the 21 bits of Unicode.
    static constexpr int characterBits = 21;
    // Place 2 with character 20013 gives 2 * 2097152 + 20013 = 4214317; faceOf shifts that back to
    // 2 and characterOf masks it back to 20013. The primary's numbers pass unchanged and must stay
    // below 2097152 to be read as place 0.
    static int encode (int face, int glyph) { return face == 0 ? glyph : (face << characterBits) | (glyph & ((1 << characterBits) - 1)); }
    static int faceOf (int glyph) { return glyph >> characterBits; }
    static int characterOf (int glyph) { return glyph & ((1 << characterBits) - 1); }

    juce::Typeface& faceAt (int face) { return face == 0 ? *primary : *fallbacks[(size_t) face - 1]; }
    // JUCE sizes each face to a height of 1, so equal font heights can mean different ems. With em
    // heights of 1.5 for the fallback and 1.2 for the primary, the scale is 1.25, which makes both
    // ems equal.
    float scaleAt (int face) const { return face == 0 ? 1.0f : fallbacks[(size_t) face - 1]->emHeight / primaryEmHeight; }

    // Asks coverage, a FreeType face opened on the primary's own font data, without drawing
    // anything.
    bool primaryHas (juce::juce_wchar c) const { return isLayoutCharacter (c) || FT_Get_Char_Index (coverage, (FT_ULong) c) != 0; }

    bool primaryHasAll (const juce::String& text) const
    {
        for (auto t = text.getCharPointer(); ! t.isEmpty();)
            if (! primaryHas (t.getAndAdvance()))
                return false;
        return true;
    }

    // 0 for the primary, else the fallback's place plus one; characters nobody has stay with the primary.
    int faceFor (juce::juce_wchar c)
    {
        if (primaryHas (c))
            return 0;
        if (const auto known = faceOfCharacter.find (c); known != faceOfCharacter.end())
            return known->second;

        // Place 0 is stored too, both when no font has the character and when the list is full, so
        // neither case is searched again.
        auto place = 0;
        if (auto found = InstalledFaces::getInstance()->find (c, bold))
        {
            // Places are handed out in order of first use and fallbacks is never reordered or
            // shortened, because glyph numbers already given out contain them.
            auto existing = std::find (fallbacks.begin(), fallbacks.end(), found);
            if (existing == fallbacks.end() && fallbacks.size() < (size_t) maxFallbacks)
                existing = fallbacks.insert (fallbacks.end(), found);
            if (existing != fallbacks.end())
                place = (int) (existing - fallbacks.begin()) + 1;
        }

        faceOfCharacter[c] = place;
        return place;
    }

    // Calls run once for each longest stretch of characters that share a face. If only the arrow
    // in "ab→c" needs a fallback, the calls are (0, "ab"), (1, "→") and (0, "c"). Empty text makes
    // no call.
    template <typename RunFunction>
    void forEachRun (const juce::String& text, RunFunction&& run)
    {
        auto start = text.getCharPointer();
        auto runFace = -1;
        for (auto t = text.getCharPointer(); ! t.isEmpty();)
        {
            // Kept from before the advance, because a character with a different face ends the old
            // run and begins the new one.
            const auto here = t;
            const auto face = faceFor (t.getAndAdvance());
            if (face != runFace && runFace >= 0)
            {
                run (runFace, juce::String (start, here));
                start = here;
            }
            runFace = face;
        }
        // No change of face follows the last run, so it is handed over here.
        if (runFace >= 0)
            run (runFace, juce::String (start, text.getCharPointer().findTerminatingNull()));
    }

    // Must stay below 1024: place 1024 shifted by 21 bits would no longer fit a positive int.
    static constexpr int maxFallbacks = 1000;

    const juce::Typeface::Ptr primary;
    const FreeTypeLibrary::Ptr library;
    const FT_Face coverage;
    const float primaryEmHeight;
    const bool bold;
    // These references keep the faces alive even after InstalledFaces has dropped its own.
    std::vector<InstalledFace::Ptr> fallbacks;
    std::unordered_map<juce::juce_wchar, int> faceOfCharacter;
};
} // namespace

juce::Typeface::Ptr makeTypefaceWithFallback (juce::Typeface::Ptr primary, const void* fontData, size_t fontDataSize)
{
    if (primary == nullptr || fontData == nullptr || fontDataSize == 0)
        return primary;

    const juce::ScopedLock lock (freeTypeLock());
    auto library = FreeTypeLibrary::get();
    if (library == nullptr)
        return primary;

    FT_Face coverage = nullptr;
    // FreeType reads from fontData in place and does not copy it. On failure the caller gets the
    // plain primary and no face is left to close.
    if (FT_New_Memory_Face (library->library, static_cast<const FT_Byte*> (fontData), (FT_Long) fontDataSize, 0, &coverage) != 0)
        return primary;

    return new TypefaceWithFallback (std::move (primary), std::move (library), coverage);
}

juce::String findFallbackFamilyFor (juce::juce_wchar character, bool bold)
{
    const juce::ScopedLock lock (freeTypeLock());
    // Uses the same stored answers as faceFor, but does not ask whether an embedded face already
    // has the character.
    if (auto face = InstalledFaces::getInstance()->find (character, bold))
        return face->getName();
    return {};
}
} // namespace ui
