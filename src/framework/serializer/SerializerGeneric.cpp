/*
 * Passes each value, position and length request on to one of two serializers, binary or text,
 * chosen once at construction. Only the pointer that matches type is set, so each method tests
 * type before it follows one. Buffer, positions, version and malformed mark are kept by that
 * serializer; the front itself adds only readNesting, which limits how deep lists and maps may
 * nest while reading. A copied front shares the serializer with its source but counts nesting
 * separately. Values carry no names here, so a reader must ask for them in the order they were
 * written.
 */
#include "framework/serializer/SerializerGeneric.h"

namespace framework::serializer
{

SerializerGeneric::SerializerGeneric (std::uint32_t size, SerializerType serializerType)
    : type (serializerType)
{
    // Sets exactly one of the two pointers. The other stays null for the life of the front, so a
    // new method needs the same test on type.
    if (type == SerializerType::binary)
        binary = std::make_shared<SerializerBinary> (size);
    else
        text = std::make_shared<SerializerText> (size);
}

SerializerGeneric::SerializerGeneric (const std::uint8_t* bytes, std::size_t length, SerializerType serializerType)
    : type (serializerType)
{
    if (type == SerializerType::binary)
        binary = std::make_shared<SerializerBinary> (bytes, length);
    else
        text = std::make_shared<SerializerText> (bytes, length);
}

SerializerGeneric::SerializerGeneric (std::span<const std::uint8_t> bytes, SerializerType serializerType)
    : SerializerGeneric (bytes.data(), bytes.size(), serializerType)
{
}

// Hands over the readable bytes, the type and the version, but not the nesting count: the copy
// starts a parse of its own at level 0. The version has to be set separately because the
// constructor takes only bytes and type.
std::shared_ptr<SerializerGeneric> SerializerGeneric::copyReceived() const
{
    const auto readable = getReadableBytes();
    auto copy = std::make_shared<SerializerGeneric> (readable, type);
    copy->setDatamodelVersion (getDatamodelVersion());
    return copy;
}

//==============================================================================
SerializerGeneric& SerializerGeneric::operator<< (std::uint32_t value)
{
    // List and map counts and enumerations also come through here, cast to 32 unsigned bits. A
    // signed enumerator of -1 goes out as 4294967295 and is cast back to -1 by the reading
    // template.
    if (type == SerializerType::binary)
        *binary << value;
    else
        *text << value;
    return *this;
}

SerializerGeneric& SerializerGeneric::operator<< (std::int32_t value)
{
    if (type == SerializerType::binary)
        *binary << value;
    else
        *text << value;
    return *this;
}

SerializerGeneric& SerializerGeneric::operator<< (std::uint8_t value)
{
    if (type == SerializerType::binary)
        binary->writeByte (value);
    else
        *text << value;
    return *this;
}

SerializerGeneric& SerializerGeneric::operator<< (bool value)
{
    if (type == SerializerType::binary)
        binary->writeBool (value);
    else
        *text << value;
    return *this;
}

SerializerGeneric& SerializerGeneric::operator<< (float value)
{
    if (type == SerializerType::binary)
        binary->writeFloat (value);
    else
        *text << value;
    return *this;
}

SerializerGeneric& SerializerGeneric::operator<< (const std::string& value)
{
    if (type == SerializerType::binary)
        *binary << std::string_view (value);
    else
        *text << std::string_view (value);
    return *this;
}

SerializerGeneric& SerializerGeneric::operator<< (const char* value)
{
    // A string_view must not be built from a null pointer, so null is written as an empty string
    // and the reader cannot tell the two apart.
    const std::string_view view = value != nullptr ? std::string_view (value) : std::string_view();
    if (type == SerializerType::binary)
        *binary << view;
    else
        *text << view;
    return *this;
}

//==============================================================================
SerializerGeneric& SerializerGeneric::operator>> (std::uint32_t& value)
{
    if (type == SerializerType::binary)
        *binary >> value;
    else
        *text >> value;
    return *this;
}

SerializerGeneric& SerializerGeneric::operator>> (std::int32_t& value)
{
    if (type == SerializerType::binary)
        *binary >> value;
    else
        *text >> value;
    return *this;
}

SerializerGeneric& SerializerGeneric::operator>> (std::uint8_t& value)
{
    // The target is assigned on both paths, even when the read fails, so an old value of the
    // caller does not survive.
    if (type == SerializerType::binary)
        value = binary->readByte();
    else
        *text >> value;
    return *this;
}

SerializerGeneric& SerializerGeneric::operator>> (bool& value)
{
    if (type == SerializerType::binary)
        value = binary->readBool();
    else
        *text >> value;
    return *this;
}

SerializerGeneric& SerializerGeneric::operator>> (float& value)
{
    if (type == SerializerType::binary)
        value = binary->readFloat();
    else
        *text >> value;
    return *this;
}

SerializerGeneric& SerializerGeneric::operator>> (std::string& value)
{
    if (type == SerializerType::binary)
        *binary >> value;
    else
        *text >> value;
    return *this;
}

std::uint32_t SerializerGeneric::readElementCount()
{
    // The list and map readers loop up to this number. A refused count is 0, so they leave their
    // container empty.
    return type == SerializerType::binary ? binary->readElementCount() : text->readElementCount();
}

//==============================================================================
SerializerGeneric::NestingScope::NestingScope (SerializerGeneric& s) noexcept
    : owner (s)
    , entered (s.readNesting < maxReadNesting)
{
    // The count is tested before it is raised: at 63 a list still enters and makes it 64, and one
    // nested inside that is refused. The refused reader returns an empty container, and the
    // malformed mark makes the enclosing loops drop their current element and stop.
    if (entered)
        ++owner.readNesting;
    else
        owner.markMalformed();
}

// Only a scope that raised the count lowers it. The test against 0 keeps the unsigned count from
// wrapping to 4294967295, after which every later list or map would be refused.
SerializerGeneric::NestingScope::~NestingScope()
{
    // A reader that restarted the parse inside a list has already reset the count.
    if (entered && owner.readNesting > 0)
        --owner.readNesting;
}

//==============================================================================
std::uint32_t SerializerGeneric::getDatamodelVersion() const noexcept
{
    // The versionAtLeast guards in record operators ask this at each guarded field, so the version
    // must be set before such a record is streamed and stay the same until it is done.
    return type == SerializerType::binary ? binary->getDatamodelVersion() : text->getDatamodelVersion();
}

void SerializerGeneric::setDatamodelVersion (std::uint32_t version) noexcept
{
    if (type == SerializerType::binary)
        binary->setDatamodelVersion (version);
    else
        text->setDatamodelVersion (version);
}

bool SerializerGeneric::isMalformed() const noexcept
{
    return type == SerializerType::binary ? binary->isMalformed() : text->isMalformed();
}

void SerializerGeneric::markMalformed() noexcept
{
    // The mark goes to the serializer, where isMalformed looks for it, so a nesting error and a
    // read past the end look the same to callers.
    if (type == SerializerType::binary)
        binary->markMalformed();
    else
        text->markMalformed();
}

std::uint32_t SerializerGeneric::getReadPosition() const noexcept
{
    return type == SerializerType::binary ? binary->getReadPosition() : text->getReadPosition();
}

void SerializerGeneric::setReadPosition (std::uint32_t position) noexcept
{
    // A new parse starts at the top level, even when it is begun from inside a list whose scopes
    // are still alive; their destructors allow for the reset.
    readNesting = 0;
    if (type == SerializerType::binary)
        binary->setReadPosition (position);
    else
        text->setReadPosition (position);
}

std::uint32_t SerializerGeneric::getWriteLength() const noexcept
{
    return type == SerializerType::binary ? binary->getWriteLength() : text->getWriteLength();
}

void SerializerGeneric::setWriteLength (std::uint32_t length) noexcept
{
    if (type == SerializerType::binary)
        binary->setWriteLength (length);
    else
        text->setWriteLength (length);
}

std::uint32_t SerializerGeneric::getUsedLength() const noexcept
{
    return type == SerializerType::binary ? binary->getUsedLength() : text->getUsedLength();
}

std::uint32_t SerializerGeneric::getCapacity() const noexcept
{
    return type == SerializerType::binary ? binary->getCapacity() : text->getCapacity();
}

std::uint32_t SerializerGeneric::getRemaining() const noexcept
{
    return type == SerializerType::binary ? binary->getRemaining() : text->getRemaining();
}

std::span<const std::uint8_t> SerializerGeneric::getUsedBytes() const noexcept
{
    // The span owns nothing: it must not be used after the serializer behind this front is gone.
    // copyReceived gives bytes with a life of their own.
    return type == SerializerType::binary ? binary->getUsedBytes() : text->getUsedBytes();
}

std::span<const std::uint8_t> SerializerGeneric::getReadableBytes() const noexcept
{
    return type == SerializerType::binary ? binary->getReadableBytes() : text->getReadableBytes();
}

} // namespace framework::serializer
