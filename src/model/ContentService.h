// The content-service object the model owns: it holds the content threads and is made by the model
// environment's factory (the content library implements it).
#pragma once

class DataModel;

/*  Made while the model is constructed, after its storage, on the message thread; nothing is started then.
    Destroyed before the storage: the destructor stops the service (see stop), so no thread outlives the
    storage it reads. */
class ContentService
{
public:
    virtual ~ContentService() = default;

    /*  Stops the timer, asks every thread still running to exit and waits for each to end (never killing
        one); nothing starts afterwards. Safe to call again. Message thread.

        The application calls it before it releases the model: a content thread may take the shared model
        (a validator holds it), and during the model's destruction that would wait on the shared pointer's
        lock while the destruction waits for the thread. */
    virtual void stop() = 0;
};
