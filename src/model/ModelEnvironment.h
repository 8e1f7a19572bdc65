// What the shared model is built with: the seams toward the parts above it (content service, device
// parsers, credential store, and the storage's: embedded resources, account, content cache) and the
// places and records it starts from. DataModel takes no arguments,
// so the application installs one environment before the first model is built, and each test installs
// its own; without one, the real local defaults apply.
#pragma once

#include "model/HardwareStatusPackageParser.h"

#include "products/ApplicationSpecificProductDefinition.h"
#include "storage/SonoplateStorage.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class ContentService;
class CredentialStore;
class DataModel;

struct ModelEnvironment
{
    // Called while the model is constructed, after its storage (the content cache is there) and before
    // the stored-version check; the model owns the result. Null, or a null result: no content service.
    using ContentServiceFactory = std::function<std::unique_ptr<ContentService> (DataModel&)>;

    // Makes the storage's entity lookup (SonoplateStorage::Options::makeCache).
    using CacheFactory = decltype (SonoplateStorageOptions::makeCache);

    /*  The content library's part of the model: the storage's cache and the service that works on it,
        installed together, so that neither is ever set without the other (the service factory finds the
        cache its own library made). The program's hook comes from the content library (makeContentHook);
        tests install their own, with a recording service or one that makes none (a null result).
        Empty: a LocalEntityIndex and no service. */
    class ContentHook
    {
    public:
        ContentHook() = default;
        ContentHook (CacheFactory makeCache, ContentServiceFactory makeService);

        const CacheFactory& getCacheFactory() const noexcept { return makeCache; }
        const ContentServiceFactory& getServiceFactory() const noexcept { return makeService; }

    private:
        CacheFactory makeCache;
        ContentServiceFactory makeService;
    };

    // The folder of the database and the cache folders; an invalid File means the program's folder
    // this run uses (ProgramFolders::inUse, which the application's start-up settles).
    juce::File cacheRoot;

    // The storage's seams: embedded database resources, the account identity (LocalAccountIdentity when
    // null), the settings' save delay and folder (invalid: the cache root when one is named here, the
    // program's settings folder in use when not). Its cache factory stays empty: the content hook brings
    // it (install refuses an environment that sets it here).
    SonoplateStorage::Options storage;

    // The records of this application the product list is built from, in order: the shipped table by
    // default; a test may add another application's record to connect that product.
    std::vector<ApplicationSpecificProductDefinition> applicationRecords;

    // Makes each product's hardware-status parser; null: no product gets one.
    std::shared_ptr<const HardwareStatusParserFactory> parserFactory;

    ContentHook contentHook;

    // Where the remembered account password goes; null: no password is remembered.
    std::shared_ptr<CredentialStore> credentialStore;

    // The file-system root the OS release and hardware model are read below.
    juce::File platformRoot { "/" };

    // The real local defaults: the shipped records, the user's folder, no database resources, the local
    // account, no parsers, no content service, no remembered password.
    ModelEnvironment();

    // Makes environment the one every model built from now on takes. Refused (false) while a model exists,
    // and for an environment whose storage options carry a cache factory of their own.
    static bool install (ModelEnvironment environment);

    // The folder the model builds its storage on: cacheRoot, or the program's folder in use.
    juce::File storageRoot() const;

    // The storage options the model builds its storage with: storage, with the content hook's cache
    // factory and the settings folder as above.
    SonoplateStorage::Options storageOptions() const;

    // Back to the defaults; refused (false) while a model exists.
    static bool uninstall();

    // Whether a model built from an installed environment exists now.
    static bool modelExists();
};

// A model's own copy of the installed environment, held for the model's whole life; while any is held,
// installing is refused.
class ModelEnvironmentLease
{
public:
    ModelEnvironmentLease();
    ~ModelEnvironmentLease();

    const ModelEnvironment& get() const noexcept { return environment; }

private:
    ModelEnvironment environment;

    JUCE_DECLARE_NON_COPYABLE (ModelEnvironmentLease)
};
