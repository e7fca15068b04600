function opt = set_options(caller, opt, names, values)
  % SET_OPTIONS OPT with the fields NAMES set to VALUES (from OPTION_PAIRS). A name that is
  % not a field of OPT raises CALLER:unknownOption, which lists the valid names and points
  % to one that differs only in case.
  known = fieldnames(opt);
  for n = 1:numel(names)
    if ~isfield(opt, names{n})
      match = known(strcmpi(known, names{n}));
      hint = '';
      if ~isempty(match)
        hint = sprintf(' (did you mean ''%s''? names are case-sensitive)', match{1});
      end
      error([caller ':unknownOption'], 'unknown option ''%s''%s; the options are %s', ...
            names{n}, hint, strjoin(known.', ', '));
    end
    opt.(names{n}) = values{n};
  end
end
