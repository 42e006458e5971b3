# The demo's build progress: reads the build's output and says on standard
# error how far it is (about every tenth of the way), once there is something
# to build. The build tool's own bookkeeping (the check of globbed folders,
# step 0 of a build with nothing to do) is not something being built.
match($0, /^\[[0-9]+\/[0-9]+\]/) {
  split(substr($0, 2, RLENGTH - 2), n, "/")
  if (n[1] == 0 || $0 ~ /Re-checking globbed directories/)
    next
  if (!started) { printf "demo: building the library, the demo host and the emulator (a few minutes on a first run)\n" > "/dev/stderr"; started = 1 }
  step = int(10 * n[1] / n[2])
  if (step > shown) { shown = step; printf "demo: building, %d of %d\n", n[1], n[2] > "/dev/stderr"; fflush("/dev/stderr") }
}
