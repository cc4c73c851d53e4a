// The ends of a run. Wherever a run ends early, its files must still read as
// a whole: a file whose last write failed, or was ended by a stop signal, part
// way is cut back to its last whole line, and the two logs of the ants, kept
// together, are cut back to the same ants. And one run to a directory at a
// time.
#pragma once

#include <cstddef>

#include "core/runtime/files.h"

namespace rt {

// Files whose contents must agree with each other at every early end of the
// run (the two logs of the ants): mark_stop_point notes where each of them
// ends, at a point of the run where they agree (between two ants). When the
// last write of one of them fails or is ended by a stop signal, every one of
// them, open or already closed, goes back to the newest stop point that this
// one holds in full, so that they hold the same ants. At most two files, each
// kept once, before the run writes it, and not opened again.
void keep_together(SeqFile& f);
void mark_stop_point();

// The last write of f failed or a stop signal ended it, when done bytes of its
// buffer had reached the file: f takes nothing more (its buffer is dropped).
// A regular file is left ending with a whole line; a file kept together with
// others goes back with them to the same stop point. The bytes a stream (a
// pipe, a FIFO) took cannot be taken back: the other files are cut back to
// what it holds instead.
void cut_back_after_last_write(SeqFile& f, std::size_t done);

// Every byte of the buffer of f, a file kept together with others, has
// reached the file.
void note_written(const SeqFile& f);

// One run to a directory at a time. Called on the first file a run opens in
// its directory, right after the open and before anything is written: takes an
// exclusive advisory lock (flock) on the file, held on a descriptor of its own
// (closed on exec) until the process ends, so that the run's own closing and
// reopening of the file keep it and the kernel drops it however the run ends.
// A file another process holds locked ends the run with 30 before any file is
// changed. A file that is not a regular file (a device, a pipe) is not locked,
// nor is one whose file system does not support the lock: the run goes on
// without it.
void lock_directory_of_run(const SeqFile& f);

}  // namespace rt
