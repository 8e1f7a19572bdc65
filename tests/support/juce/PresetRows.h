// Every preset row of a model's database as text, by id: what a test compares before and after an
// operation to show that nothing else was written.
#pragma once

#include "model/DataModel.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

namespace testsupport
{
// Every column of every preset row, by id; blobs in hexadecimal.
inline std::map<juce::String, juce::String> presetRows (SonoplateStorage& storage)
{
    std::map<juce::String, juce::String> rows;

    storage.database->withConnection ([&rows] (sqlite3* connection)
                                            {
        static constexpr const char* sql =
            "SELECT id, quote(creatorId)||','||quote(effectId)||','||quote(productId)||','||quote(modelId)||','||"
            "quote(sonoplateEffectName)||','||quote(name)||','||quote(description)||','||quote(youtubeId)||','||"
            "quote(videoHeadline)||','||quote(videoDescription)||','||quote(soundcloudId)||','||quote(soundcloudType)||','||"
            "quote(segment)||','||quote(isFavorite)||','||quote(isFeatured)||','||quote(isUser)||','||quote(data)||','||"
            "quote(version)||','||quote(isSynced)||','||quote(cloudId)||','||quote(readPermission)||','||quote(created)||','||"
            "quote(updated) FROM sonoplate";
        sqlite3_stmt* statement = nullptr;

        if (sqlite3_prepare_v2 (connection, sql, -1, &statement, nullptr) != SQLITE_OK)
        {
            ADD_FAILURE() << "the preset rows cannot be read";
            return;
        }

        while (sqlite3_step (statement) == SQLITE_ROW)
            rows[juce::String::fromUTF8 ((const char*) sqlite3_column_text (statement, 0))]
                = juce::String::fromUTF8 ((const char*) sqlite3_column_text (statement, 1));

        sqlite3_finalize (statement); });

    return rows;
}

inline std::map<juce::String, juce::String> presetRows (DataModel& model) { return presetRows (model.storage); }

// The ids of every stored preset, in order.
inline juce::StringArray storedPresetIds (DataModel& model)
{
    juce::StringArray ids;
    for (const auto& [id, row] : presetRows (model))
        ids.add (id);
    return ids;
}
} // namespace testsupport
