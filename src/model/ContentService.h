// The content-service object the model owns: it holds the content threads and is made by the model
// environment's factory (the content library implements it).
#pragma once

class DataModel;

/*  Made while the model is constructed, after its storage, on the message thread; nothing is started then.
    Destroyed before the storage: the destructor asks every thread still running to stop and waits for
    each to end (never killing one), so no thread outlives the storage it reads. */
class ContentService
{
public:
    virtual ~ContentService() = default;
};
