// The answers of the HTTP faults that every loopback server plays the same way. For the servers' own
// sources, which include cpp-httplib.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

namespace testsupport::faultanswers
{
// Announces the whole length, sends half the body and drops the connection.
inline void sendHalfThenClose (httplib::Response& response, const std::string& text, const std::string& contentType)
{
    const auto body = std::make_shared<std::string> (text);

    response.set_content_provider (body->size(),
                                   contentType,
                                   [body] (size_t offset, size_t, httplib::DataSink& sink)
                                   {
                                       if (offset == 0)
                                           sink.write (body->data(), body->size() / 2);

                                       // Returning false drops the connection short of the announced length.
                                       return false;
                                   });
}

// Without a length the answer goes out chunked, and its header lines then sort as "Content-Type",
// "Keep-Alive", "Transfer-Encoding": the type comes first.
inline void sendWithTypeFirst (httplib::Response& response, const std::string& text, const std::string& contentType)
{
    const auto body = std::make_shared<std::string> (text);

    response.set_chunked_content_provider (contentType,
                                           [body] (size_t offset, httplib::DataSink& sink)
                                           {
                                               if (offset < body->size())
                                                   sink.write (body->data() + offset, body->size() - offset);
                                               else
                                                   sink.done();

                                               return true;
                                           });
}
} // namespace testsupport::faultanswers
