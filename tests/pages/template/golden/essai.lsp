(setq deslim "Inactif") ;Type de limites - Inactif
(setq epai_dalle 20) ; Epaisseur de la dalle
(setq enrob_arm 2.5) ;Enrobage des armatures
(setq x_color_arm 2) ;Couleur
(setq x_ec_def "20") ;Ecartement par défaut
(setq x_lay_arm_inf "Plan \"A\"\\B") ;Plan a utilisé pour la nappe inférieur
(setq x_no_plot "C:\\Gabarits\\Liste de fers.dwt") ;Nom du fichier gabarit
(setq arond_arm 1) ;Arrondi - Actif
(setq x_typ_ac 2) ;Style d'accrochage - rond vide
;Liste des ecartements proposés
(setq lst_eca_a (list "5" "10" "" ))
(setq x_nom_logo "Lst_Logo_PelVOR.dwg") ;Nom du fichier logo
(setq x_lg_fl 4) ;Début
(setq x_la_fl 1.5) ;Fin
(setq x_color_rapfl 7) ;Couleur de rappel
(setq x_ep_ma 0.2) ;Epaisseur
(setq x_color_ma 3) ;Couleur hors de la fenêtre
