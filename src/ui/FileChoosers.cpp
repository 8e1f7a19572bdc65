/*
 * Routes requests for files to whichever FileChoosers object is installed, or to a platform one
 * made on first need. The platform object owns at most one juce::FileChooser, which lives from
 * choose until just after its callback. ScopedFileChoosers swaps the installed pointer and puts
 * the former one back, so nested scopes must end in reverse order.
 */
#include "ui/FileChoosers.h"

#include <memory>

namespace ui
{
namespace
{
// Deleted with the other shutdown objects, so an open chooser goes before JUCE does.
class PlatformFileChoosers : public FileChoosers
    , private juce::DeletedAtShutdown
{
public:
    ~PlatformFileChoosers() override { instance = nullptr; }

    static PlatformFileChoosers& get()
    {
        if (instance == nullptr)
            instance = new PlatformFileChoosers();
        return *instance;
    }

    void choose (const FileChoice& choice, FileChoiceDone done) override
    {
        // Assigning here destroys a chooser that is still open, which is how a new choice replaces
        // it.
        open = std::make_unique<juce::FileChooser> (choice.title, choice.initialLocation, choice.patterns);
        auto* chooser = open.get();
        // The chooser stays open until its callback has run; a replaced one never calls back.
        chooser->launchAsync (choice.flags,
                              [this, chooser, done = std::move (done)] (const juce::FileChooser& closed)
                              {
                                  const auto results = closed.getResults();
                                  if (done)
                                      done (results);
                                  // The chooser is still running this callback, so deleting it is
                                  // left to a later message. Both checks compare pointers because
                                  // done, or anything else before that message, may have called
                                  // choose again and put a new chooser in open.
                                  if (open.get() == chooser)
                                      juce::MessageManager::callAsync ([this, chooser]
                                                                       {
                                                                           if (open.get() == chooser)
                                                                               open.reset(); });
                              });
    }

private:
    PlatformFileChoosers() = default;

    static inline PlatformFileChoosers* instance = nullptr;
    std::unique_ptr<juce::FileChooser> open;
};

// Null means the platform's choosers. The pointer does not own what it points to.
FileChoosers* installed = nullptr;
} // namespace

FileChoosers::~FileChoosers() = default;

FileChoosers& getFileChoosers()
{
    return installed != nullptr ? *installed : PlatformFileChoosers::get();
}

ScopedFileChoosers::ScopedFileChoosers (FileChoosers& choosers)
    : previous (installed)
{
    installed = &choosers;
}

ScopedFileChoosers::~ScopedFileChoosers()
{
    installed = previous;
}
} // namespace ui
