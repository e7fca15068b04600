function restore = seed_rng(seed)
  % SEED_RNG Seeds the random generator with SEED; the returned object restores the
  % caller's generator state when it is cleared (also after an error).
  if exist('OCTAVE_VERSION', 'builtin')
    saved = rand('state');
    rand('state', seed);
    restore = onCleanup(@() rand('state', saved));
  else
    saved = rng();
    rng(seed);
    restore = onCleanup(@() rng(saved));
  end
end
