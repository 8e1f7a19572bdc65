#include "app/SingleInstanceLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

SingleInstanceLock::SingleInstanceLock (const juce::File& file)
{
    file.getParentDirectory().createDirectory();

    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        // Better a second instance than a program that cannot start: the rule is not enforced.
        juce::Logger::writeToLog ("Start-up: the instance lock " + file.getFullPathName() + " cannot be opened: " + juce::String (std::strerror (errno)));
        return;
    }

    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;

    if (::fcntl (fd, F_SETLK, &whole) == 0)
    {
        descriptor = fd;
        return;
    }

    const auto error = errno;
    ::close (fd);

    if (error == EACCES || error == EAGAIN)
        heldElsewhere = true;
    else
        juce::Logger::writeToLog ("Start-up: the instance lock " + file.getFullPathName() + " cannot be taken: " + juce::String (std::strerror (error)));
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (descriptor >= 0)
        ::close (descriptor);
}
