// Linked into every GUI suite as an object file (a static library would drop it, since nothing refers
// to it): registers the kit's environment before GoogleTest's main runs the tests.
namespace testsupport::gui
{
void registerEnvironment();
}

namespace
{
const bool registered = []
{
    testsupport::gui::registerEnvironment();
    return true;
}();
} // namespace
