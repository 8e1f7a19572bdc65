// The credential stores: the in-memory one tests use, and the Secret Service backend on a desktop
// without a secret service.
#include "model/CredentialStore.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (CredentialStore, InMemoryStoreKeepsOneItemOfTheApplication)
{
    InMemoryCredentialStore store;

    EXPECT_EQ (store.findPassword ("ann@example.com"), "");
    EXPECT_TRUE (store.storePassword ("ann@example.com", "first"));
    EXPECT_EQ (store.findPassword ("ann@example.com"), "first");
    EXPECT_TRUE (store.storePassword ("ann@example.com", "second"));
    EXPECT_EQ (store.findPassword ("ann@example.com"), "second");

    // Another account replaces the item: no password of the first stays behind.
    EXPECT_TRUE (store.storePassword ("bob@example.com", "third"));
    EXPECT_EQ (store.findPassword ("ann@example.com"), "");
    EXPECT_EQ (store.getItems(), (std::map<juce::String, juce::String> { { "bob@example.com", "third" } }));

    EXPECT_TRUE (store.deletePassword());
    EXPECT_TRUE (store.getItems().empty());
    EXPECT_TRUE (store.deletePassword());

    store.setAvailable (false);
    EXPECT_FALSE (store.storePassword ("ann@example.com", "x"));
    EXPECT_EQ (store.findPassword ("ann@example.com"), "");
    EXPECT_TRUE (store.getItems().empty());
}

TEST (CredentialStore, SecretServiceMissingRemembersNothingWithoutError)
{
    // A session bus address that leads nowhere: the desktop has no secret service.
    const char* previous = std::getenv ("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv ("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sonoplate-test-bus", 1);

    LibsecretCredentialStore store;
    EXPECT_FALSE (store.storePassword ("ann@example.com", "secret"));
    EXPECT_EQ (store.findPassword ("ann@example.com"), "");
    EXPECT_FALSE (store.deletePassword());

    if (previous != nullptr)
        ::setenv ("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        ::unsetenv ("DBUS_SESSION_BUS_ADDRESS");
}
