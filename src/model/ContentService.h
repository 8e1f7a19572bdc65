// The content-service object the model owns: it holds the content threads and is made by the model
// environment's factory (the content library implements it).
#pragma once

class DataModel;

/*  Made while the model is constructed, after its storage, on the message thread; nothing is started then.
    Destroyed before the storage: the destructor stops every thread still running, waiting up to 5000 ms
    for each, so no thread outlives the storage it reads. */
class ContentService
{
public:
    virtual ~ContentService() = default;
};
