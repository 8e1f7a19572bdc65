// The shutdown of the shared model while a content thread takes the model itself, as every validator
// does: the application's order (content service stopped, then the model released) ends, and builds no
// second model.
#include "content/TransferTestSupport.h"
#include "support/juce/RecordingContentService.h"

#include "validation/SonoplateValidator.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
// Ends this test program when the guarded steps do not finish within the bound: a deadlock then fails
// the test instead of blocking the run.
class Watchdog
{
public:
    Watchdog (int boundMs, const char* what)
        : thread ([this, boundMs, what]
                  {
                      if (! finished.wait (boundMs))
                      {
                          std::fprintf (stderr, "%s did not end within %d ms\n", what, boundMs);
                          std::fflush (stderr);
                          std::_Exit (EXIT_FAILURE);
                      }
                  })
    {
    }

    ~Watchdog()
    {
        finished.signal();
        thread.join();
    }

private:
    juce::WaitableEvent finished;
    std::thread thread;
};

// A content service whose one thread builds a validator at the worst moment: right after it has been
// asked to exit, as an operation that passed its last exit check would.
class ValidatorBuildingService : public testsupport::RecordingContentService
{
public:
    // modelSeen: the model the validator held, written by the thread; outlives the service.
    explicit ValidatorBuildingService (std::atomic<DataModel*>& modelSeen)
        : worker (modelSeen)
    {
        worker.startThread();
    }

    ~ValidatorBuildingService() override { stop(); }

    void stop() override
    {
        worker.signalThreadShouldExit();
        worker.notify();
        worker.waitForThreadToExit (-1);
    }

    struct Worker : juce::Thread
    {
        explicit Worker (std::atomic<DataModel*>& seen)
            : juce::Thread ("validator building")
            , modelSeen (seen)
        {
        }

        void run() override
        {
            while (! threadShouldExit())
                wait (-1);

            const SonoplateValidator validator;
            modelSeen = &validator.dataModel.get();
        }

        std::atomic<DataModel*>& modelSeen;
    };

    Worker worker;
};

class ContentShutdown : public transfertest::TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();

        environment.contentHook = { environment.contentHook.getCacheFactory(), [this] (DataModel&) -> std::unique_ptr<ContentService>
                                    {
                                        ++modelsBuilt;
                                        return std::make_unique<ValidatorBuildingService> (modelSeen);
                                    } };
    }

    std::atomic<int> modelsBuilt { 0 };
    std::atomic<DataModel*> modelSeen { nullptr };
};

TEST_F (ContentShutdown, StoppingTheContentFirstEndsAThreadThatTakesTheModelAndBuildsNoSecondModel)
{
    auto* const built = &model();
    ASSERT_TRUE (dynamic_cast<ValidatorBuildingService&> (*built->serviceInterface).worker.isThreadRunning());

    {
        const Watchdog watchdog (60000, "the shutdown of a model with a content thread taking the model");
        built->stopContentService();
        releaseModel();
    }

    EXPECT_EQ (modelSeen.load(), built) << "the thread saw no model, or another one";
    EXPECT_EQ (modelsBuilt.load(), 1);
    EXPECT_FALSE (ModelEnvironment::modelExists());
}
} // namespace
