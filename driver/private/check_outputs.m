function check_outputs(caller, requested, most)
  % CHECK_OUTPUTS Raises CALLER:nargout when a call asks for more than MOST outputs (the
  % caller takes VARARGOUT so that such a call reaches it).
  if requested > most
    error([caller ':nargout'], '%s gives at most %d outputs, not %d', caller, most, requested);
  end
end
