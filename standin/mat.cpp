// libmat of the stand-in host: the host's file library. Every module links it, as it links
// the real host's, and no routine calls it, so it offers nothing.
