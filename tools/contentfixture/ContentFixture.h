// The content fixture: the records a content service would send, derived from the product and template
// tables alone, and the result documents of the six package operations written from them. The same
// tables always give the same records and the same bytes.
#pragma once

#include "device/SysexHelpers.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace contentfixture
{
// Every picture address of the fixture lies under this base; a service that serves the pictures itself
// replaces it by its own address.
inline constexpr char pictureBase[] = "https://pictures.sonoplate.example/content/";

// Namespaces of the record elements ("a:") and of the list items ("b:").
inline constexpr char recordNamespace[] = "http://content.sonoplate.example/records";
inline constexpr char listNamespace[] = "http://content.sonoplate.example/arrays";

// The artist whose presets the templates view lists (with read permission, on editable products and
// effects).
inline const juce::String templatesArtistId { "1210" };

// The command byte of a preset dump.
inline constexpr juce::uint8 presetDumpCommand = SysexHelpers::presetDumpCommand;

// Times are texts exactly as they go into the documents, in the three forms a server sends: UTC with
// "Z", local time with an offset, and no zone at all.
struct ProductTypeRecord
{
    int id = 0;
    juce::String name, imageBeamButtonOverlay, imageSendButtonOverlay, created, updated;
};

struct SelectTypeRecord
{
    int id = 0;
    juce::String text, image, created, updated;
};

struct EffectRecord
{
    int id = 0;
    juce::String name, description;
    juce::String imageCircle, imageIcon, imageBeamButton, imageEffectIconUpdate, imagePancakeEffectIconUpdate;
    bool canBeEdited = false;
    juce::String created, updated;
};

struct ProductRecord
{
    int id = 0;
    int productType = 0;
    int selectType = 0;
    juce::String name, description, websiteUrl, imageProductPancakeListUpdate, imageProductListUpdate;
    bool canBeEdited = false;
    bool isMultiEffect = false;
    juce::String created, updated;
    std::vector<int> effects;
};

struct ArtistRecord
{
    juce::String id, name, description, websiteUrl, imageMain;
    bool canBeEdited = false;
    juce::String created, updated;
    juce::StringArray bands;
};

enum class PresetKind
{
    minima, // every parameter at its minimum, every modifier slot unassigned
    maxima, // every parameter at its maximum, every modifier slot unassigned
    modifier // the first modifier's first slot drives a shown parameter with a curve inside its range
};

struct PresetRecord
{
    juce::String id, name, description, created, updated, artistId;
    int productId = 0;
    int effectId = 0;
    juce::String sonoplateEffectName, segment;
    juce::String videoHeadline, videoYoutubeId, videoDescription, soundCloudId, soundCloudType;
    bool featured = false;
    juce::String sysexData; // Base64 of the preset dump

    // Not sent: what the dump was made from.
    int midiId = 0; // the product the dump addresses (a variant's main product)
    int applicationMidiId = 0; // the application's product the preset was made for
    PresetKind kind = PresetKind::minima;
    juce::MemoryBlock blob; // the unpacked preset data
    juce::MemoryBlock dump; // the SysEx frame
};

struct Content
{
    std::vector<ProductTypeRecord> productTypes;
    std::vector<SelectTypeRecord> selectTypes;
    std::vector<EffectRecord> effects;
    std::vector<ProductRecord> products;
    std::vector<ArtistRecord> artists;
    std::vector<PresetRecord> presets;
};

// The public content: for every product of the application and every template it supports, a preset at
// the minima, one at the maxima and, where the product has a modifier for the template, one with an
// assigned modifier; then, by the templates artist, a template preset for every such pair whose product
// and effect are editable. Throws std::runtime_error when a preset it makes fails the product table's check.
Content buildPublicContent();

// The values of a preset of that kind for the product and one of its templates, as every fixture preset
// holds them behind its firmware word and name field: the effect parameters, then each modifier block
// the product has for the template. The product table's check takes them. Empty for an unknown template,
// and for the modifier kind where the product has no modifier that drives a shown parameter.
std::vector<int> presetValuesFor (int midiId, const std::string& templateName, PresetKind kind);

// The content of the beta key: the public records, with the presets replaced by beta presets of one
// product (betaProductId) under their own ids.
Content buildBetaContent();

// The public records with numberOfPresets presets that cycle over the product and template pairs and
// the three kinds, every id unique.
Content buildScaledContent (int numberOfPresets);

// The content product id whose presets the beta content holds, and the key a service gives it under.
int betaProductId();
juce::String betaKey();

// The result element of one package operation (an operation of content::operations::packages); null for
// any other operation.
std::unique_ptr<juce::XmlElement> createResultElement (const juce::String& operation, const Content& content);

// The result element as a document in the form the content client stores a reply: XML declaration,
// lines ending in CR LF.
juce::String createDocument (const juce::String& operation, const Content& content);

// The file a package's document is written to inside a fixture folder.
juce::String documentFileName (const juce::String& operation);

// Writes the six documents into the folder (created when missing), replacing a file only when its bytes
// change. Returns an error text, empty on success.
juce::String writeDocuments (const Content& content, const juce::File& folder);

// The ids of the products and of the effects the content marks editable.
struct EditableIds
{
    std::set<int> products, effects;
};
EditableIds editableIds (const Content& content);

// Every picture address the records name, each once, in record order.
juce::StringArray pictureAddresses (const Content& content);
} // namespace contentfixture
