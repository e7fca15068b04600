function check_outputs(caller, requested, most)
  % CHECK_OUTPUTS Raises CALLER:nargout when a call asks for more than MOST outputs (the
  % caller takes VARARGOUT so that such a call reaches it).
  if requested > most
    noun = 'outputs';
    if most == 1
      noun = 'output';
    end
    error([caller ':nargout'], '%s gives at most %d %s, not %d', caller, most, noun, requested);
  end
end
