/*
 * Runs one encrypt or decrypt step on the storage's database, with the content service locked for
 * the length of the step, then logs the outcome and passes the step's result back.
 */
#include "devmode/DatabaseTools.h"

#include "model/DataModel.h"

#include <optional>

namespace devmode
{
namespace
{
// Takes the step as a callable so that both switches share one locking rule; the storage must
// already hold a database, as the pointer is dereferenced here.
template <typename Step>
bool holdingTheService (DataModel& model, Step&& step)
{
    // Stays empty when the model has no service, and the step then runs unlocked. Being a local,
    // it is released only after the step in the return statement has finished.
    std::optional<ContentService::ScopedLock> holding;

    if (model.serviceInterface != nullptr)
        holding.emplace (*model.serviceInterface);

    return step (*model.storage.database);
}
} // namespace

bool encryptDatabase (DataModel& model)
{
    const bool encrypted = holdingTheService (model, [] (appdatabase::DBal& database)
                                              { return database.encrypt(); });
    juce::Logger::writeToLog (encrypted ? "Database tools: the content database is encrypted"
                                        : "Database tools: encrypting the content database failed");
    return encrypted;
}

bool decryptDatabase (DataModel& model)
{
    const bool decrypted = holdingTheService (model, [] (appdatabase::DBal& database)
                                              { return database.decrypt(); });
    juce::Logger::writeToLog (decrypted ? "Database tools: the content database is clear"
                                        : "Database tools: decrypting the content database failed");
    return decrypted;
}
} // namespace devmode
