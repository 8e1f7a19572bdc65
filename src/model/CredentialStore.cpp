/*
 * Keeps one remembered password, either as a desktop secret item reached through libsecret or in a
 * map guarded by a mutex. Both stores remove what they hold before writing, so a new account takes
 * the place of the old one. The libsecret item is tagged with an application and an account
 * attribute: lookups match on both, while deletion matches on the application alone and so needs
 * no account name. Failure reaches callers only as false or an empty string, never as an error
 * text.
 */
#include "model/CredentialStore.h"

#include <libsecret/secret.h>

namespace
{
constexpr char applicationAttribute[] = "SonoPlate";

const SecretSchema* accountSchema()
{
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so the returned pointer stays valid. The entry with the null name ends the attribute list.
    static const SecretSchema schema {
        "org.sonoplate.SonoPlate.Account",
        SECRET_SCHEMA_NONE,
        {
            { "application", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr
    };
    return &schema;
}

// The error says only that the service failed; its text could name the item, so it is dropped unread.
bool succeeded (gboolean result, GError* error)
{
    // The error decides before the result does: deletePassword passes TRUE as its result and
    // relies on this test alone.
    if (error != nullptr)
    {
        g_error_free (error);
        return false;
    }

    return result != FALSE;
}
} // namespace

//==============================================================================
bool LibsecretCredentialStore::storePassword (const juce::String& account, const juce::String& password)
{
    // The item of another account would otherwise stay behind with its password.
    if (! deletePassword())
        return false;

    GError* error = nullptr;
    // The attributes are a variable argument list of name and value pairs, and the last nullptr
    // ends it. The nullptr before &error is the cancellable, so the call can't be cancelled.
    const auto stored = secret_password_store_sync (accountSchema(), SECRET_COLLECTION_DEFAULT, "SonoPlate account", password.toRawUTF8(), nullptr, &error, "application", applicationAttribute, "account", account.toRawUTF8(), nullptr);
    return succeeded (stored, error);
}

juce::String LibsecretCredentialStore::findPassword (const juce::String& account)
{
    GError* error = nullptr;
    auto* found = secret_password_lookup_sync (accountSchema(), nullptr, &error, "application", applicationAttribute, "account", account.toRawUTF8(), nullptr);

    // An error is only freed here. The result is then null as well, so a failed lookup and a
    // missing item both give an empty string.
    if (error != nullptr)
        g_error_free (error);

    if (found == nullptr)
        return {};

    // The text is copied before secret_password_free wipes and releases the buffer.
    const auto password = juce::String::fromUTF8 (found);
    secret_password_free (found);
    return password;
}

bool LibsecretCredentialStore::deletePassword()
{
    GError* error = nullptr;
    secret_password_clear_sync (accountSchema(), nullptr, &error, "application", applicationAttribute, nullptr);

    // Clearing reports false when there was nothing to clear; only an error means an item may remain.
    return succeeded (TRUE, error);
}

//==============================================================================
bool InMemoryCredentialStore::storePassword (const juce::String& account, const juce::String& password)
{
    const std::lock_guard<std::mutex> hold (mutex);

    if (! available)
        return false;

    // Clearing first keeps the map at one entry: storing for "b" after "a" leaves only "b".
    items.clear();
    items[account] = password;
    return true;
}

juce::String InMemoryCredentialStore::findPassword (const juce::String& account)
{
    const std::lock_guard<std::mutex> hold (mutex);

    if (! available)
        return {};

    // find() is used because operator[] would add an empty entry for an unknown account, and
    // getItems would then show it.
    const auto found = items.find (account);
    return found != items.end() ? found->second : juce::String();
}

bool InMemoryCredentialStore::deletePassword()
{
    const std::lock_guard<std::mutex> hold (mutex);

    if (! available)
        return false;

    items.clear();
    return true;
}

std::map<juce::String, juce::String> InMemoryCredentialStore::getItems() const
{
    const std::lock_guard<std::mutex> hold (mutex);
    return items;
}

void InMemoryCredentialStore::setAvailable (bool isAvailable)
{
    const std::lock_guard<std::mutex> hold (mutex);
    // The items stay in place while the store is unavailable, and can be found again once it is
    // switched back.
    available = isAvailable;
}
