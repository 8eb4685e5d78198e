/*
 * Reads a connection's file header through its session's engine, under the engine's guard.
 */
#include "platform/db/file_header.h"

#include "platform/db/connection.h"
#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"
#include "platform/db/detail/session.h"

namespace riapri::db {

std::array<unsigned char, 100> fileHeader(Connection& connection) {
    // A closed connection raises before its session is touched.
    if (connection.State() != ObjectState::Open) detail::raiseConnectionClosed();
    detail::Engine& engine = connection.session()->engine();
    return engine.guard([&] { return engine.database().fileHeader(); });
}

}  // namespace riapri::db
