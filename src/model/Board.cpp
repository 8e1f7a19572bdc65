// Board slots filled from stored presets, and the board write of the product list.
#include "model/Board.h"
#include "model/Products.h"

#include "templates/SonoplateEffectTemplates.h"

BoardSonoplateInfo::BoardSonoplateInfo (const BE_Sonoplate& preset)
    : sonoplateId (preset.id)
    , sonoplateName (preset.name)
{
    if (preset.artist != nullptr)
        artistName = preset.artist->name;

    // The names and colours are copied from the template now, so the slot does not look it up
    // again. The casts keep the colour's bits: 0xffffffff becomes -1, the same as the default.
    if (const auto* found = SonoplateEffectTemplates::getSonoplateEffectTemplate (preset.sonoplateEffectName.toStdString()))
    {
        effectDisplayName1 = stringFromUtf8 (found->family);
        effectDisplayName2 = stringFromUtf8 (found->type);
        effectColour1 = static_cast<juce::int32> (found->colour1);
        effectColour2 = static_cast<juce::int32> (found->colour2);
    }
}

void Products::setBoard (const juce::String& boardId, const juce::String& name, const juce::Array<juce::String>& ids, const juce::Array<BE_Sonoplate::Ptr>& presets, int programChangeNumber, int index)
{
    auto* product = getCurrentProduct();

    // Everything is checked before anything changes, and a mismatch leaves the old board in place
    // without a message. With 3 slots per board, exactly 3 presets and 3 ids are needed; entry i
    // of both lists describes slot i.
    if (product == nullptr || ! product->hasBoards || product->slotsPerBoard <= 0
        || ! juce::isPositiveAndBelow (index, product->boards.size()) || product->boards.size() != product->numberOfBoards
        || boardId.isEmpty() || presets.size() != product->slotsPerBoard || ids.size() != presets.size())
        return;

    auto board = std::make_unique<Board>();
    board->id = boardId;
    board->name = name;
    board->programChangeNumber = programChangeNumber;

    for (int i = 0; i < presets.size(); ++i)
    {
        // A preset the database lacks keeps its place by its id alone.
        if (const auto& preset = presets.getReference (i); preset != nullptr)
            board->slots.add (std::make_unique<BoardSonoplateInfo> (*preset));
        else
            board->slots.add (std::make_unique<BoardSonoplateInfo>())->sonoplateId = ids.getReference (i);
    }

    // The array takes ownership of the new board and deletes the one it replaces, so pointers to
    // the old board or its slots must not be used afterwards.
    product->boards.set (index, std::move (board), true);
}
