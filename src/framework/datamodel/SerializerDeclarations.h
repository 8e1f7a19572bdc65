// The serializers a record's stream operators take, declared without pulling their headers into
// every record header.
#pragma once

namespace framework::serializer
{
class SerializerGeneric;
class SerializerDump;
} // namespace framework::serializer
