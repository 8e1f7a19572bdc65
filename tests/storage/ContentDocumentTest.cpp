/*
 * Checks how XML text is screened before JUCE's parser builds a tree from it: a refused text gives
 * a null document, and a reason when the caller passes a string for one. The first tests go
 * through parseContentDocument and look at acceptance, names and unescaped text. The last one
 * builds texts sized from the two maximum constants, at a bound and just past it, and matches the
 * reason given by whyUnsafeToParse. It then calls parseContentDocument again to see that a refusal
 * reaches the caller with the same words.
 */
#include "storage/ContentDocument.h"

#include <gtest/gtest.h>

namespace
{
// Puts inner below depth open elements, so an element in it sits one level deeper: with depth 63
// it reaches level 64, the deepest that is still accepted. The tag name has a prefix, so the colon
// goes through the scan too.
juce::String nested (int depth, const juce::String& inner = {})
{
    return juce::String::repeatedString ("<a:n>", depth) + inner + juce::String::repeatedString ("</a:n>", depth);
}

// What JUCE's parser must never see: a DTD (its entities expand) and nesting deep enough to exhaust the
// stack. Everything else parses as JUCE parses it.
TEST (ContentDocument, RefusesDeclarationsAndDeepNestingBeforeParsing)
{
    // Many rows come in pairs around one rule: a DOCTYPE inside a comment or CDATA passes, the
    // same text outside is refused. The two rows with broken UTF-8 give an explicit byte count: 5
    // covers the opening tag, x and a lead byte without its continuation, 8 covers both tags and
    // the one stray byte between them.
    struct Case
    {
        const char* what;
        juce::String text;
        bool parses;
    };

    // The attribute values hold a greater-than sign and a self-closing ending on purpose. A scan
    // that ended the tag at the first such sign, without regard to quotes, would lose count of the
    // open elements and misjudge a valid envelope.
    const auto envelope = juce::String ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<s:Envelope xmlns:s=\"x\"><s:Body><R a=\"1 > 0\" b='/>'/></s:Body></s:Envelope>");

    // clang-format off
    const Case cases[] = {
        { "a document",                   envelope,                                                         true  },
        { "64 levels",                    nested (64),                                                      true  },
        { "65 levels",                    nested (65),                                                      false },
        { "a million levels",             nested (1000000),                                                 false },
        { "self-closing elements",        nested (63, juce::String::repeatedString ("<b/>", 1000)),        true  },
        { "markup in a comment",          "<a><!-- <b><b><!DOCTYPE x> --></a>",                            true  },
        { "markup in CDATA",              "<a><![CDATA[" + nested (100) + "<!DOCTYPE x>]]></a>",           true  },
        { "a DOCTYPE",                    "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",                    false },
        { "a DOCTYPE in lower case",      "<!doctype a><a/>",                                               false },
        { "a DOCTYPE after an element",   "<a><!DOCTYPE a></a>",                                            false },
        { "an unclosed comment",          "<a><!-- </a>",                                                   false },
        { "an unclosed tag",              "<a><b",                                                          false },
        { "no XML",                       "plain words",                                                    false },
        { "empty text",                   "",                                                               false },
        { "characters of two to four bytes", juce::String::fromUTF8 ("<a>\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB8</a>"), true },
        { "a character cut off at the end", juce::String::fromUTF8 ("<a>x\xF0", 5),                         false },
        { "an instruction inside an element", "<a><?x y?>text</a>",                                         false },
        { "an instruction inside a broken tag", "<a><b c=\"1\" d.0\" e<?x?>\"/>t</a>",                         false },
        { "instructions and a comment before the root", "<?xml version=\"1.0\"?><!-- c --><?x?>\n<a/>",    true  },
        { "a declaration inside an element", "<a><?xml version=\"1.0\"?>\r\n<b/> <?x?></a>",            true  },
        { "an instruction and a comment before text", "<a><?x?> <!-- c -->text</a>",                       false },
        { "a closed reference in hex",    "<a>&#xC3;&#X20AC;</a>",                                         true  },
        { "a reference in hex at the end", "<a>text&#x00C3",                                               false },
        { "a bare \"&#x\" at the end",   "<a b=\"&#X",                                                    false },
        { "a reference named by markup",  "<a>&<b>t&#x12;</a>",                                           false },
        { "a stray continuation byte",    juce::String::fromUTF8 ("<a>\x80</a>", 8),                       false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Compares null against not null and nothing else; the reason for a refusal may be left
        // out, as the missing second argument shows.
        EXPECT_EQ (c.parses, appdatabase::parseContentDocument (c.text) != nullptr);
    }
}

TEST (ContentDocument, KeepsNamesAndTextAsWritten)
{
    // The prefix stays part of a name, so the child has to be looked up as r:Name, and the
    // predefined entities come back as their characters without any DOCTYPE.
    const auto document = appdatabase::parseContentDocument ("<r:Result xmlns:r=\"x\"><r:Name>A &amp; B &lt;C&gt;</r:Name></r:Result>");
    ASSERT_NE (nullptr, document);
    EXPECT_EQ ("r:Result", document->getTagName());
    EXPECT_EQ ("A & B <C>", document->getChildByName ("r:Name")->getAllSubText());
}

// What the parser would make of a text is counted before it runs: elements, attributes and texts in all,
// and the children of each element; one past either bound is refused with its reason, the bound itself is
// not. The counts come from one pass over the text, so these run without building a tree.
TEST (ContentDocument, RefusesMoreElementsOrChildrenThanPackagesHoldBeforeParsing)
{
    using appdatabase::maximumContentDocumentChildren;
    using appdatabase::maximumContentDocumentElements;

    // One root with count children, so count + 1 elements in the whole text; the rows built on it
    // aim at the bound per element, not at the total.
    const auto flat = [] (int count)
    {
        return "<r>" + juce::String::repeatedString ("<a/>", count) + "</r>";
    };

    // Records of 9,999 children each: the root, then 10,000 elements a record.
    const auto grouped = [] (int elements)
    {
        juce::String text ("<root>");
        // Counts down the elements still to be written, the root already taken off. For 10,002 the
        // root leaves 10,001, the first record uses 1 + 9,999 and leaves 1, and the second record
        // is written without children, which makes the total exact.
        int left = elements - 1;
        while (left > 0)
        {
            const auto inRecord = juce::jmin (left - 1, 9999);
            text << "<r>" << juce::String::repeatedString ("<a/>", inRecord) << "</r>";
            left -= 1 + inRecord;
        }
        return text + "</root>";
    };

    // With N as the bound on children, N / 2 pairs of text and element plus the last text give N +
    // 1, provided N is even; an odd N would land on the bound and pass. In the nested row the
    // inner element has N children and the root has N - 1 plus the inner one, so both stand
    // exactly at N.
    struct Case
    {
        const char* what;
        juce::String text;
        const char* refusal; // empty: passes
    };

    // The rows below keep raw pointers into these two strings, so both must stay alive and
    // unchanged until the loop over the cases has ended.
    const auto children = "more than " + juce::String (maximumContentDocumentChildren) + " children";
    const auto elements = "more than " + juce::String (maximumContentDocumentElements) + " elements";

    // clang-format off
    const Case cases[] = {
        { "as many children as the bound",        flat (maximumContentDocumentChildren),                          "" },
        { "one child more",                       flat (maximumContentDocumentChildren + 1),                      children.toRawUTF8() },
        { "texts count as children",              "<r>" + juce::String::repeatedString ("t<a/>", maximumContentDocumentChildren / 2) + "t</r>", children.toRawUTF8() },
        { "CDATA counts as a child",              flat (maximumContentDocumentChildren) .replace ("</r>", "<![CDATA[x]]></r>"), children.toRawUTF8() },
        { "comments in a text make no child",     "<r>" + juce::String::repeatedString ("t<!-- c -->", maximumContentDocumentChildren + 1) + "</r>", "" },
        { "children of nested elements apart",    "<r><s>" + juce::String::repeatedString ("<a/>", maximumContentDocumentChildren) + "</s>"
                                                  + juce::String::repeatedString ("<a/>", maximumContentDocumentChildren - 1) + "</r>", "" },
        { "as many elements as the bound",        grouped (maximumContentDocumentElements),                       "" },
        { "one element more",                     grouped (maximumContentDocumentElements + 1),                   elements.toRawUTF8() },
        { "attributes count as elements",         "<r" + juce::String::repeatedString (" a=\"1\"", maximumContentDocumentElements) + "/>", elements.toRawUTF8() },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto why = appdatabase::whyUnsafeToParse (c.text);
        if (juce::String (c.refusal).isEmpty())
            EXPECT_EQ (why, juce::String());
        else
            EXPECT_TRUE (why.contains (c.refusal)) << why;
    }

    // The parser is not reached for a refused text, and says why.
    juce::String refusal;
    EXPECT_EQ (appdatabase::parseContentDocument (flat (maximumContentDocumentChildren + 1), &refusal), nullptr);
    EXPECT_TRUE (refusal.contains (children)) << refusal;

    // A small document: every element, attribute and text the parser makes was counted.
    const auto small = juce::String ("<r a=\"1\" b='2'>t<!-- c -->u<s/><![CDATA[v]]><s c=\"3\">w</s></r>");
    const auto parsed = appdatabase::parseContentDocument (small, &refusal);
    ASSERT_NE (parsed, nullptr);
    // The string still held the reason of the refused call above, so an accepted text has to clear
    // it.
    EXPECT_EQ (refusal, juce::String());
    EXPECT_EQ (parsed->getNumChildElements(), 4); // "tu", <s/>, "v", <s c>
}
} // namespace
