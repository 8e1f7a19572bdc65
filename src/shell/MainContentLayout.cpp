/*
 * Converts the layout widths to JSON text and back, and computes from a window size, those widths
 * and the visible pages where each area goes. Nothing here keeps state or touches a component, so
 * the caller applies the result.
 */
#include "shell/MainContentLayout.h"

namespace shelllayout
{
juce::String writeJson (int searchResultListWidth, int detailViewMaximumWidth)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("searchResultListWidth", searchResultListWidth);
    // Written from the constant, not from a parameter, while readJson accepts whatever number the
    // text holds.
    object->setProperty ("editorMaximumWidth", editorMaximumWidth);
    object->setProperty ("detailViewMaximumWidth", detailViewMaximumWidth);
    // The var takes over the reference-counted object, so the unique_ptr has to release it or it
    // would be deleted twice.
    return juce::JSON::toString (juce::var (object.release()), false, 15);
}

Widths readJson (const juce::String& json)
{
    Widths widths;
    const auto parsed = juce::JSON::parse (json);
    // Owned by parsed, which has to outlive the reads below.
    const auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return widths;

    const auto read = [object] (const char* key, int& into)
    {
        if (object->hasProperty (key))
            into = (int) object->getProperty (key);
    };
    read ("searchResultListWidth", widths.library);
    read ("editorMaximumWidth", widths.editorMaximum);
    read ("detailViewMaximumWidth", widths.detailMaximum);
    return widths;
}

Layout compute (int width, int height, const Widths& widths, const Visibility& visible)
{
    Layout layout;
    if (width <= 0)
        return layout;

    layout.laidOut = true;
    const auto L = widths.library;
    // Width 1200 with a library of 380 leaves 1200 - 380 - 3 = 817, starting at x 383.
    const auto R = width - L - gap;
    layout.librarian = { 0, 0, L, height };
    layout.contentArea = { L + gap, 0, R, height };
    layout.columnOverlays = { 0, 0, L + gap, height };
    layout.window = { 0, 0, width, height };

    if (visible.developer)
        layout.shown = Holder::developer;
    else if (visible.editor)
        layout.shown = Holder::editor;
    else if (visible.detail)
        layout.shown = Holder::detail;
    else
        layout.shown = Holder::empty;

    // The developer and empty holders share the detail maximum. With R at 817 and default widths,
    // the editor gets 817 and the others 640.
    const auto maximum = layout.shown == Holder::editor ? widths.editorMaximum : widths.detailMaximum;
    layout.page = { 0, 0, juce::jmin (R, maximum), height };
    return layout;
}
} // namespace shelllayout
