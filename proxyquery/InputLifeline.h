#pragma once

// The proxy query program lives only as long as its standard input: the
// launcher holds the other end of that pipe for as long as it wants the
// answer. When it closes it, or ends for any reason, the program ends at
// once, even in the middle of a proxy script that never returns.

namespace proxyquery
{

// Starts watching standard input on a thread of its own; at its end (or an
// error reading it) the process exits with status 1, without cleaning up.
void exitWhenInputEnds();

} // namespace proxyquery
