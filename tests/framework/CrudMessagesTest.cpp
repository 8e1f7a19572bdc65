/*
 * Tests the create, read, update and delete messages, partly with typed tests that run once for
 * each type in AllCrudMessages and partly with single cases. The typed tests build a filled
 * message, write it to bytes and construct a second one from them, then compare header, body and,
 * for requests, the query. The single cases pin exact bytes and the handling of session ids:
 * requests take one from the Context even when they are read from a frame, responses read from a
 * frame take none, and answers repeat the id of their request.
 */
#include "framework/commands/Commands.h"

#include "CommandWireHelpers.h"
#include "CrudSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace framework::commands;
using framework::commandProtocol::Context;
using framework::datamodel::Comparator;
using framework::serializer::SerializerGeneric;
using namespace commandwire;
using crudsamples::sample;

namespace dm = framework::datamodel;

namespace
{

// Takes the base class, so requests and responses go through the same path. The bytes are copied
// out before the serializer is released.
Bytes serialized (const framework::commandProtocol::CommandProtocolBase& message)
{
    return usedBytes (*message.getSerialized());
}

// Requests keep their body in payload, responses in result. The choice is made at compile time,
// which lets the typed tests treat both alike. The returned reference points into the message, so
// the message must outlive it.
template <typename Message>
const auto& bodyOf (const Message& message)
{
    if constexpr (requires { message.payload; })
        return message.payload;
    else
        return message.result;
}

template <typename Message>
auto& bodyOf (Message& message)
{
    if constexpr (requires { message.payload; })
        return message.payload;
    else
        return message.result;
}

// A message ready to send with a filled body: a request as this side builds it, a response as the
// answer to a request with session id 9.
template <typename Message>
Message makeFilled (Context& context)
{
    // A nested RequestType marks a response, which can only be made ready to send from a request.
    if constexpr (requires { typename Message::RequestType; })
    {
        typename Message::RequestType request (context);
        // Must not be 0, because an answer to session id 0 takes a new id instead of repeating it.
        request.sessionId = 9;
        Message response (request);
        // An answer starts with status 0xFFFFFFFF, and whoever sends it has to set the real one.
        response.status = 0;
        crudsamples::fill (response.result);
        return response;
    }
    else
    {
        Message request (context);
        crudsamples::fill (request.payload);
        // A filter and an include go into the query, so that the round trip also covers its parts
        // beyond the table name.
        request.query.where ("c", Comparator::equals, "v").include ("t");
        return request;
    }
}

template <typename Message>
void expectSameHeader (const Message& a, const Message& b)
{
    EXPECT_EQ (a.commandId, b.commandId);
    EXPECT_EQ (a.senderId, b.senderId);
    EXPECT_EQ (a.sessionId, b.sessionId);
    EXPECT_EQ (a.status, b.status);
    EXPECT_EQ (a.sequenceId, b.sequenceId);
    EXPECT_EQ (a.sequenceParam, b.sequenceParam);
    EXPECT_EQ (a.sequenceFlag, b.sequenceFlag);
}

} // namespace

//==============================================================================
template <typename Message>
class CrudMessage : public ::testing::Test
{
};

// Unpacks a MessageList into the type list GoogleTest expects. The general template stays
// undefined, so passing anything but a MessageList does not compile.
template <typename List>
struct GtestTypesOf;

template <typename... Messages>
struct GtestTypesOf<MessageList<Messages...>>
{
    using type = ::testing::Types<Messages...>;
};

using CrudMessageTypes = GtestTypesOf<AllCrudMessages>::type;
// A message type added to AllCrudMessages is picked up by the typed tests below without a change
// here.
TYPED_TEST_SUITE (CrudMessage, CrudMessageTypes);

TYPED_TEST (CrudMessage, ReadFromItsBytesGivesBackHeaderQueryAndBody)
{
    using Message = TypeParam;
    Context context;
    const auto sent = makeFilled<Message> (context);
    // Guards the comparisons below: with a default body, a reader that skipped the body would pass
    // unnoticed. Bodies are compared through their written bytes, so the body types need no
    // comparison operator.
    ASSERT_NE (write (bodyOf (sent)), write (std::decay_t<decltype (bodyOf (sent))> {})) << "the sample body must not be empty";

    const auto bytes = serialized (sent);
    SerializerGeneric frame (bytes);
    // With true the constructor reads the frame at once; with false it would leave the placeholder
    // values.
    const Message received (context, frame, true);

    EXPECT_TRUE (frame.isCompletelyRead());
    expectSameHeader (received, sent);
    EXPECT_EQ (received.commandId, Message::commandNumber);
    EXPECT_EQ (write (bodyOf (received)), write (bodyOf (sent)));
    // Only requests have a query; for responses this branch is left out at compile time.
    if constexpr (requires { sent.query; })
    {
        EXPECT_EQ (received.query, sent.query);
    }
    // Written again, the message gives the same bytes.
    EXPECT_EQ (serialized (received), bytes);
}

TYPED_TEST (CrudMessage, EveryCutShortFrameIsMalformedAndReadInsideItsBytes)
{
    using Message = TypeParam;
    Context context;
    const auto bytes = serialized (makeFilled<Message> (context));

    // Length 0 is included, and the last one is a single byte short. The constructor does not
    // report the failure itself; it shows in the frame's malformed flag.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        SerializerGeneric frame (bytes.data(), length);
        const Message received (context, frame, true);
        EXPECT_TRUE (frame.isMalformed()) << length << " of " << bytes.size() << " bytes";
    }
}

TYPED_TEST (CrudMessage, StartsWith256ByteBufferAndDescribesOnlyItsBody)
{
    using Message = TypeParam;
    Context context;
    const auto message = makeFilled<Message> (context);

    EXPECT_EQ (message.initialSerializerSize(), 256u);
    EXPECT_GE (message.getSerialized()->getCapacity(), 256u);
    // The text comes from the body alone. Header values such as the session id do not appear in
    // it, as the last check below confirms.
    EXPECT_EQ (message.getInfo(), describeBody (bodyOf (message)));
    // Calling without arguments gives the same text as the limits 6 and 4.
    EXPECT_EQ (message.getInfo(), message.getInfo (6, 4));
    EXPECT_EQ (message.getInfo().find ("CommandProtocolBase"), std::string::npos);
}

//==============================================================================
TEST (CrudGolden, AnswerToLiveUpdateWithSession5)
{
    // The device gets a context of its own, so its requests do not move the counter of the
    // receiving side.
    Context device;
    LiveSonoplateUpdateRequest fromDevice (device);
    fromDevice.sessionId = 5;
    const auto requestBytes = serialized (fromDevice);

    Context context;
    SerializerGeneric frame (requestBytes);
    const LiveSonoplateUpdateRequest request (context, frame, true);
    ASSERT_TRUE (frame.isCompletelyRead());
    const LiveSonoplateUpdateResponse answer (request);

    // DD 0F is command 1015, as 0x0FDD >> 2 = 1015. Sender 0 and session 5 (0x14) follow, then
    // status 0xFFFFFFFF, which needs the five bytes FF FF FF FF 03. Sequence id 0, parameter 1 and
    // flag 01 close the header, and the last 00 is the default result.
    EXPECT_EQ (toHex (serialized (answer)), "DD 0F 00 14 FF FF FF FF 03 00 04 01 00");
}

TEST (CrudGolden, DefaultSettingsReadWithSession3)
{
    Context context;
    // The counter holds the last id used, so the request gets 3, written as 0C.
    context.setSessionCounter (2);
    const SettingsReadRequest request (context);

    const auto bytes = serialized (request);
    EXPECT_EQ (bytes.size(), 27u);
    // 71 01 is command 92. After the eight header bytes, 34 is the length 13 and the next 13 bytes
    // spell settingsGroup. Five zero bytes end the message: 8 + 1 + 13 + 5 = 27.
    EXPECT_EQ (toHex (bytes), "71 01 00 0C 00 00 04 01 34 73 65 74 74 69 6E 67 73 47 72 6F 75 70 00 00 00 00 00");
}

//==============================================================================
TEST (CrudSessions, RequestsTakeConsecutiveIdsAndARequestReadFromBytesTakesOneToo)
{
    Context device;
    SonoplateUpdateRequest fromDevice (device);
    fromDevice.sessionId = 77;
    const auto deviceBytes = serialized (fromDevice);

    Context context;
    const SonoplateReadRequest first (context);
    const SonoplateReadRequest second (context);
    EXPECT_EQ (second.sessionId, first.sessionId + 1);

    SerializerGeneric frame (deviceBytes);
    const SonoplateUpdateRequest received (context, frame, true);
    EXPECT_EQ (received.sessionId, 77u);
    // Construction took the id after second's, and reading then replaced it with 77. That id is
    // used up, which is why third is two ahead of second.
    EXPECT_EQ (context.getSessionCounter(), second.sessionId + 1);

    const SonoplateReadRequest third (context);
    EXPECT_EQ (third.sessionId, second.sessionId + 2);
}

TEST (CrudSessions, AResponseReadFromBytesTakesNoIdAndKeepsTheFrameHeader)
{
    // AD 0F is command 1003, followed by sender 2, session 7, status 13, sequence id 0, parameter
    // 1 and flag 01. The final 00 is an empty list.
    const auto bytes = fromHex ("AD 0F 08 1C 34 00 04 01 00");
    Context context;
    context.setSessionCounter (40);

    SerializerGeneric frame (bytes);
    const AssignedSonoplateReadResponse response (context, frame, true);

    EXPECT_TRUE (frame.isCompletelyRead());
    EXPECT_EQ (context.getSessionCounter(), 40u);
    EXPECT_EQ (response.commandId, 1003u);
    EXPECT_EQ (response.senderId, 2u);
    EXPECT_EQ (response.sessionId, 7u);
    EXPECT_EQ (response.status, 13u);
    EXPECT_TRUE (response.result.empty());
}

TEST (CrudSessions, TheReceiveFormBeforeReadingHoldsPlaceholderValues)
{
    Context context;
    SerializerGeneric frame (Bytes {});
    // With false the frame is not read, so the fields show what the receive form starts with. The
    // counter stays at its start value 1.
    const SettingsReadResponse response (context, frame, false);

    EXPECT_EQ (response.commandId, 0u);
    EXPECT_EQ (response.senderId, 0xFFFFu);
    EXPECT_EQ (response.sessionId, 0xFFFFFFFFu);
    EXPECT_EQ (response.status, 1u);
    EXPECT_EQ (response.sequenceId, 0xFFFFu);
    EXPECT_EQ (response.sequenceParam, 0xFFFFu);
    EXPECT_FALSE (response.sequenceFlag);
    EXPECT_EQ (context.getSessionCounter(), 1u);
}

TEST (CrudSessions, AnAnswerEchoesTheSessionIdOrTakesANewOneForZero)
{
    Context context;
    context.setSenderId (3);
    SonoplateUpdateRequest request (context);
    request.sessionId = 7;

    const SonoplateUpdateResponse echo (request);
    EXPECT_EQ (echo.commandId, 35u);
    EXPECT_EQ (echo.sessionId, 7u);
    // The sender id is this side's own from the context, while the session id comes from the
    // request.
    EXPECT_EQ (echo.senderId, 3u);
    EXPECT_EQ (echo.status, 0xFFFFFFFFu);
    EXPECT_EQ (echo.sequenceId, 0u);
    EXPECT_EQ (echo.sequenceParam, 1u);
    EXPECT_TRUE (echo.sequenceFlag);
    EXPECT_TRUE (echo.result.empty());
    EXPECT_TRUE (echo.context.sharesStateWith (context));

    // Session id 0 stands for none. The request itself took 2, so the answer gets 3 and the
    // counter moves on with it.
    request.sessionId = 0;
    const auto counter = context.getSessionCounter();
    const SonoplateUpdateResponse fresh (request);
    EXPECT_EQ (fresh.sessionId, counter + 1);
    EXPECT_EQ (context.getSessionCounter(), counter + 1);
}

TEST (CrudSessions, ARequestToSendHasTheSendHeaderAndOnlyItsTable)
{
    Context context;
    context.setSenderId (4);
    const MidiPCMappingReadRequest request (context);

    EXPECT_EQ (request.commandId, 102u);
    EXPECT_EQ (request.senderId, 4u);
    EXPECT_EQ (request.sessionId, 2u);
    EXPECT_EQ (request.status, 0u);
    EXPECT_EQ (request.sequenceId, 0u);
    EXPECT_EQ (request.sequenceParam, 1u);
    EXPECT_TRUE (request.sequenceFlag);
    EXPECT_EQ (request.query, dm::Query ("MidiPCMapping"));
    // The default payload is a plain 0, and the query names the table with no filter or include.
    EXPECT_EQ (request.payload, 0u);
}

//==============================================================================
TEST (CrudBodies, AListReadIntoAFilledMessageEndsWithExactlyTheElementsRead)
{
    Context context;
    SonoplateReadRequest request (context);
    SonoplateReadResponse answer (request);
    answer.result = { sample<dm::Sonoplate>() };
    const auto bytes = serialized (answer);

    SerializerGeneric unread (Bytes {});
    // Not read yet, so the list can be filled with three stale elements first. A read that
    // appended would end with four, and one that only overwrote would leave three.
    SonoplateReadResponse received (context, unread, false);
    received.result = std::vector<dm::Sonoplate> (3, sample<dm::Sonoplate>());
    received.result[0].name = "stale";
    SerializerGeneric frame (bytes);
    received.deserialize (frame);

    ASSERT_EQ (received.result.size(), 1u);
    EXPECT_EQ (received.result[0], sample<dm::Sonoplate>());
}

TEST (CrudBodies, ARequestKeepsItsOwnCopyOfThePayload)
{
    Context context;
    auto preset = sample<dm::Sonoplate>();
    const SonoplateUpdateRequest request (context, preset);
    // Changing the caller's preset after construction must not reach the request, which may be
    // serialized later.
    preset.name = "changed";
    preset.spData.clear();

    EXPECT_EQ (request.payload, sample<dm::Sonoplate>());
    EXPECT_EQ (request.query, dm::Query ("sonoplate"));
}

TEST (CrudBodies, APresetLongerThanTheFirstBufferIsWrittenWhole)
{
    Context context;
    auto preset = sample<dm::Sonoplate>();
    dm::SonoplateData data;
    // 400 numbers need at least 400 bytes, more than the first buffer of 256, so the buffer has to
    // grow while the preset is being written.
    for (int i = 0; i < 400; ++i)
        data.data.push_back (i * 100000);
    preset.spData.set (data);
    const SonoplateUpdateRequest request (context, preset);

    const auto front = request.getSerialized();
    EXPECT_GT (front->getUsedLength(), 256u);
    EXPECT_GT (front->getCapacity(), 256u);

    // Reading the long message back shows that growing lost or changed nothing already written.
    SerializerGeneric frame (front->getUsedBytes());
    const SonoplateUpdateRequest received (context, frame, true);
    EXPECT_TRUE (frame.isCompletelyRead());
    EXPECT_EQ (received.payload, preset);
}

TEST (CrudBodies, ALiveUpdateRebuiltFromItsOwnBytesHasTheSameSlotAndLivePreset)
{
    Context context;
    const LiveSonoplateUpdateRequest request (context, sample<dm::views::AssignedLiveSonoplate>());
    const auto front = request.getSerialized();

    // The session rebuilds a queued update from the very front it was serialised into.
    const LiveSonoplateUpdateRequest rebuilt (context, *front, true);

    EXPECT_FALSE (front->isMalformed());
    EXPECT_EQ (rebuilt.sessionId, request.sessionId);
    // The slot number and the two layers checked below come from the sample, so a rebuild that
    // fell back to defaults would be noticed.
    EXPECT_EQ (rebuilt.payload.slotNumber, 3);
    EXPECT_EQ (write (rebuilt.payload.liveSonoplate), write (request.payload.liveSonoplate));
    EXPECT_EQ (rebuilt.payload.liveSonoplate.layers.size(), 2u);
}

TEST (CrudBodies, TheBodyIsReadByItsTypeWhateverCommandNumberTheFrameCarries)
{
    // A frame numbered 95 read as a 1005: the codec does not judge, the session does.
    const auto bytes = fromHex ("7D 01 00 0C 00 00 04 01 B1 04");
    Context context;
    SerializerGeneric frame (bytes);
    const AssignedSonoplateUpdateResponse response (context, frame, true);

    EXPECT_TRUE (frame.isCompletelyRead());
    // The number from the frame replaces the type's own, so a caller can still see the mismatch
    // and act on it.
    EXPECT_EQ (response.commandId, 95u);
    EXPECT_EQ (response.result, 300u);
}

//==============================================================================
TEST (CrudInfo, ASettingsUpdateAnswerIsOneUnlabelledUint)
{
    Context context;
    const SettingsUpdateRequest request (context);
    const SettingsUpdateResponse answer (request);

    EXPECT_EQ (answer.getInfo(), "uint32=0\n");
}

TEST (CrudInfo, PresetReadsDifferingOnlyInTheirFilterDescribeAlike)
{
    Context context;
    SonoplateReadRequest a (context);
    a.query.where ("spId", Comparator::equals, "1");
    SonoplateReadRequest b (context);
    b.query.where ("spId", Comparator::equals, "2");

    // The filter belongs to the query, and the description covers the body only. Equal
    // descriptions therefore do not mean equal requests.
    EXPECT_EQ (a.getInfo(), b.getInfo());
    EXPECT_EQ (a.getInfo(), a.getInfo (6, 4));
}

TEST (CrudInfo, ALiveUpdateIsDescribedWithItsFieldLabels)
{
    Context context;
    const LiveSonoplateUpdateRequest request (context, sample<dm::views::AssignedLiveSonoplate>());
    const auto info = request.getInfo();

    EXPECT_NE (info.find ("slotNumber"), std::string::npos);
    EXPECT_NE (info.find ("liveSonoplate"), std::string::npos);
}

TEST (CrudInfo, TheTwoLimitsReachTheDump)
{
    Context context;
    SonoplateReadRequest request (context);
    SonoplateReadResponse answer (request);
    answer.result = { sample<dm::Sonoplate>(), sample<dm::Sonoplate>() };

    // The tighter limits 2 and 1 cut the dump before the sample's text is reached and leave "..."
    // as the mark. Without arguments the same answer shows that text, so the limits must be passed
    // on by the message and not dropped.
    EXPECT_EQ (answer.getInfo (2, 1).find ("Crunch"), std::string::npos);
    EXPECT_NE (answer.getInfo (2, 1).find ("..."), std::string::npos);
    EXPECT_NE (answer.getInfo().find ("Crunch"), std::string::npos);
}
