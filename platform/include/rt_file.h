// Files and directories: eight numbered channels, existence, deletion, the
// current directory with "/" separators and sorted directory listings.
//
// Paths are the runtime's text, Latin-1, while names on disk are UTF-8: a
// name whose characters are all in Latin-1 is handed out (current directory,
// listing) in Latin-1, and a path given in Latin-1 reaches its UTF-8 name.
// A name that Latin-1 cannot hold (other characters, bytes that are not
// UTF-8), or whose Latin-1 form names another entry of its folder, is handed
// out as its bytes, and those bytes reach it again. ASCII passes unchanged.
// A new name given in Latin-1 is made in UTF-8.
//
// Lines written to a channel gather in a buffer of the channel (64 KiB) and
// reach the file when it fills, at every frame presentation, at close,
// before every other file operation (open, existence test, delete, listing,
// read) and at every program end. A write that fails there ends the program
// with code 3 and names the line of the call that met the failure (for a
// flush that a presentation or another operation started, the last write
// to the channel), unless the channel is checked (rt_file_set_checked).
//
// A channel opened with RT_FILE_REPLACE writes into an unfinished file
// beside its path and leaves the path as it is until rt_file_commit puts
// the whole file in its place; closed in any other way (rt_file_close,
// reopening the channel, every program end) it removes the unfinished file.
#pragma once

#include <cstdint>
#include <source_location>

#include "rt_array.h"
#include "rt_str.h"

enum : int32_t {
  RT_FILE_CHANNELS = 8,
  RT_FILE_WRITE = 0,   // delete and create anew, empty, for writing
  RT_FILE_APPEND = 1,  // append, creating the file when missing
  RT_FILE_READ = 2,    // read an existing file
  // A new file that replaces the path at rt_file_commit. It is written
  // beside the path as name + ".unfinished" (name + "." n ".unfinished",
  // n from 1, when that is taken), created anew, never over an existing
  // file, with the permissions of any new file; the name is shortened when
  // the folder takes no name that long. The path must name a regular file
  // or nothing: a directory, or any other kind of file, fails the open.
  RT_FILE_REPLACE = 3,
};

// Lowest free channel 0..7, -1 when all are in use (a failure, for
// rt_file_last_error: "Too many open files").
int32_t rt_file_free_channel();
// Closes the channel first; nonzero on success, 0 on failure (the reason
// in rt_file_last_error). A channel outside 0..7 ends the program (code 7).
// Failures that end the program name the caller's line in the end record.
int32_t rt_file_open(int32_t channel, const RtStr& path, int32_t mode,
                     std::source_location where = std::source_location::current());
// The bytes of text, then CR LF, untranslated, into the channel's buffer. A
// channel outside 0..7 ends the program with code 7; a channel not open for
// writing, or a failed write, with code 3.
void rt_file_write_line(int32_t channel, const RtStr& text,
                        std::source_location where = std::source_location::current());
// Makes a channel open for writing checked until it is closed: a write that
// fails on it, wherever the failure is met, no longer ends the program; the
// channel drops the lines written after it, rt_file_failed answers 1 and
// rt_file_close answers 0. A channel not open for writing ends the program
// (code 3).
void rt_file_set_checked(int32_t channel,
                         std::source_location where = std::source_location::current());
// 1 once a write to the checked channel has failed, else 0.
int32_t rt_file_failed(int32_t channel,
                       std::source_location where = std::source_location::current());
// The next line of a channel open for reading, without its CR LF or LF;
// "" at the end. A channel not open for reading ends the program (code 3).
RtStr rt_file_read_line(int32_t channel,
                        std::source_location where = std::source_location::current());
// 1 once a channel open for reading has nothing more to read.
int32_t rt_file_eof(int32_t channel, std::source_location where = std::source_location::current());
// Writes out the buffered lines and closes the channel. Answers 1 when every
// line written to it is in the file; 0 for a checked channel that lost
// lines (a failed write, or a failed close); an unchecked channel ends the
// program then (code 3). A channel opened with RT_FILE_REPLACE is
// discarded instead: nothing is written out, its unfinished file is
// removed, and the answer is 1. Closing a closed channel does nothing and
// answers 1; outside 0..7 ends the program (7).
int32_t rt_file_close(int32_t channel,
                      std::source_location where = std::source_location::current());
// Completes a channel opened with RT_FILE_REPLACE: writes out its lines,
// syncs the file to disk, closes it, renames it over its path and syncs the
// folder. Answers 1 when the path now holds every line written to the
// channel; 0 when a write, the sync, the close or the rename failed (also
// on an unchecked channel), and then the unfinished file is removed and the
// path keeps what it had. The channel is closed either way. A channel not
// open with RT_FILE_REPLACE ends the program (code 3).
int32_t rt_file_commit(int32_t channel,
                       std::source_location where = std::source_location::current());
// Flushes and closes every channel (part of every program end); every one
// is closed before a failure on an unchecked one ends the program. Channels
// opened with RT_FILE_REPLACE are not committed: their unfinished files go.
void rt_file_close_all();

// The system's words for the last file operation that failed (an open, a
// write, a sync, a close, a commit, a delete, no free channel), as in "No
// such file or directory"; "" while none has failed.
RtStr rt_file_last_error();

// 1 when deleted.
int32_t rt_file_delete(const RtStr& path);
// 1 for an existing regular file that can be opened for reading; 0 for "",
// directories, special files and unreadable files.
int32_t rt_file_exists(const RtStr& path);

// The absolute current directory, "/" separators, ending in exactly one "/";
// "./" for a current directory that has no name any more (removed).
RtStr rt_dir_current();
// 1 on success; on failure (and for "") the current directory is unchanged.
// A trailing "/" is accepted.
int32_t rt_dir_change(const RtStr& path);
// Re-creates out with every subdirectory ("." and ".." included, whatever
// the pattern) sorted without case, then the regular files matching the
// pattern ("*" any run, "?" one byte, letters without case; "*.*" is every
// file) sorted without case; patterns and sorting see the names as handed
// out. Answers directories * 65536 + files, with at most 32767 directories
// (so the answer fits in 32 bits) and 65535 files.
int32_t rt_dir_list(const RtStr& pattern, RtArray<RtStr>& out);
